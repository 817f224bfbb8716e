# A stage of its own for the window's tests, laid out like the installation:
# bin/ with the launcher and the framework libraries (copies), the real
# window plug-in, stub display and command plug-ins, and the installation
# files with a settings file of the tests.
set(stage "${CMAKE_BINARY_DIR}/teststage/panelhost")
set(here "${CMAKE_CURRENT_SOURCE_DIR}/tests")

function(panelhost_stub target output_folder output_name)
  add_library(${target} MODULE ${ARGN})
  set_target_properties(${target} PROPERTIES
    PREFIX "" OUTPUT_NAME "${output_name}"
    LIBRARY_OUTPUT_DIRECTORY "${output_folder}"
    BUILD_RPATH "\$ORIGIN/../../../bin")
  trivanta_warnings(${target})
endfunction()

panelhost_stub(PanelhostCommandStub "${stage}/plugin/Meshbench.kpl/bin" Meshbench ${here}/stubs/CommandStub.cpp)
target_link_libraries(PanelhostCommandStub PRIVATE Modport Panelport Actionhub Threads::Threads)
panelhost_stub(PanelhostDisplayStub "${stage}/plugin/Glyphview.kpl/bin" Glyphview ${here}/stubs/DisplayStub.cpp)
target_link_libraries(PanelhostDisplayStub PRIVATE Modport OpenGL::GL)

set(stage_copies)
foreach(target Trivanta Modhost Modport Panelport Glyphport Actionhub Basekit Platform)
  list(APPEND stage_copies COMMAND ${CMAKE_COMMAND} -E copy_if_different "$<TARGET_FILE:${target}>" "${stage}/bin/")
endforeach()
add_custom_target(PanelhostTestStage
  COMMAND ${CMAKE_COMMAND} -E make_directory "${stage}/bin" "${stage}/plugin/Panelhost.kpl/bin"
  ${stage_copies}
  COMMAND ${CMAKE_COMMAND} -E copy_if_different "$<TARGET_FILE:Panelhost>" "${stage}/plugin/Panelhost.kpl/bin/"
  COMMAND ${CMAKE_COMMAND} -E copy_directory "${CMAKE_CURRENT_SOURCE_DIR}/resources" "${stage}/plugin/Panelhost.kpl/resources"
  COMMAND ${CMAKE_COMMAND} -E copy_directory "${CMAKE_CURRENT_SOURCE_DIR}/installation" "${stage}"
  COMMAND ${CMAKE_COMMAND} -E copy_directory "${here}/data/stage" "${stage}"
  VERBATIM)
add_dependencies(PanelhostTestStage Trivanta Modhost Modport Panelport Glyphport Actionhub Basekit Platform Panelhost
  PanelhostCommandStub PanelhostDisplayStub)

# Parts of the window that need no window, checked directly.
set(src "${CMAKE_CURRENT_SOURCE_DIR}/src")
trivanta_add_test(PanelhostUnitTests LABEL panelhost
  SOURCES
    ${here}/PanelhostUnitTest.cpp ${here}/PanelhostLogicTest.cpp ${here}/RibbonFoldTest.cpp ${here}/BackgroundListTest.cpp
    ${src}/AppLink.cpp ${src}/ScriptCall.cpp ${src}/MessageKind.cpp ${src}/FrameGeometry.cpp
    ${src}/PagePath.cpp ${src}/FileFilter.cpp ${src}/ErrorListJson.cpp ${src}/RibbonDescription.cpp
    ${src}/RibbonTables.cpp ${src}/SelectionModes.cpp ${src}/TextureGeometry.cpp ${src}/DeveloperCommands.cpp
    ${src}/PaneVisibility.cpp ${src}/UserProfile.cpp ${src}/RibbonFold.cpp
  LINK Basekit Platform Qt6::Core)
target_include_directories(PanelhostUnitTests PRIVATE "${src}")
target_compile_definitions(PanelhostUnitTests PRIVATE
  PANELHOST_RIBBON_FILE="${CMAKE_CURRENT_SOURCE_DIR}/resources/ribbon.txt"
  PANELHOST_INSTALLATION_DIR="${CMAKE_CURRENT_SOURCE_DIR}/installation"
  DISPLAY_CONFIG_FILE="${CMAKE_SOURCE_DIR}/plugins/glyphview/resources/config/gl/config.json"
  DISPLAY_BACKGROUND_HEADER="${CMAKE_SOURCE_DIR}/plugins/glyphview/src/scene/Background.h")

# The whole window, started once under a virtual screen from the test stage.
add_executable(PanelhostAppTests ${here}/PanelhostAppTest.cpp)
target_link_libraries(PanelhostAppTests PRIVATE GTest::gtest GTest::gtest_main)
set_target_properties(PanelhostAppTests PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tests")
target_compile_definitions(PanelhostAppTests PRIVATE
  PANELHOST_TEST_STAGE="${stage}" PANELHOST_SCENARIO="${here}/data/scenario.txt")
trivanta_warnings(PanelhostAppTests)
target_include_directories(PanelhostAppTests PRIVATE "${PROJECT_SOURCE_DIR}/tests/support")
add_dependencies(PanelhostAppTests PanelhostTestStage)
find_program(XVFB_RUN xvfb-run)
if(XVFB_RUN)
  add_test(NAME PanelhostApp
    COMMAND ${XVFB_RUN} -a -s "-screen 0 1280x800x24" $<TARGET_FILE:PanelhostAppTests>)
  set_tests_properties(PanelhostApp PROPERTIES
    LABELS panelhost
    TIMEOUT 300
    # The browser library itself frees some objects with a mismatched size and
    # leaves objects behind at exit; the sanitizers look at our code only.
    ENVIRONMENT "QTWEBENGINE_CHROMIUM_FLAGS=--no-sandbox --disable-gpu;ASAN_OPTIONS=detect_leaks=0:new_delete_type_mismatch=0")
endif()
