# The plug-in's code tested without the window and display plug-ins: a fake
# window and display answer the by-name calls, and the tests run from a
# stage of their own (bin/, the plug-in's resources, a settings file) so
# that the language files are found as in the installation.
set(meshbench_test_stage "${CMAKE_BINARY_DIR}/teststage/meshbench")
file(GLOB meshbench_test_sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp")
# CGAL checks live in *CgalPeerTest.cpp and are built only when CGAL and
# Eigen are found.
find_package(CGAL QUIET)
find_package(Eigen3 QUIET NO_MODULE)
if(NOT (TARGET CGAL::CGAL AND TARGET Eigen3::Eigen))
  list(FILTER meshbench_test_sources EXCLUDE REGEX "CgalPeerTest\\.cpp$")
endif()
find_package(assimp QUIET)
add_executable(MeshbenchTests ${meshbench_test_sources})
set_target_properties(MeshbenchTests PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${meshbench_test_stage}/bin")
target_link_libraries(MeshbenchTests PRIVATE MeshbenchCore GTest::gtest GTest::gtest_main GTest::gmock)
if(TARGET CGAL::CGAL AND TARGET Eigen3::Eigen)
  target_link_libraries(MeshbenchTests PRIVATE CGAL::CGAL Eigen3::Eigen)
endif()
if(assimp_FOUND)
  target_link_libraries(MeshbenchTests PRIVATE assimp::assimp)
  target_compile_definitions(MeshbenchTests PRIVATE MESHBENCH_HAVE_ASSIMP=1)
endif()
target_compile_definitions(MeshbenchTests PRIVATE TRIVANTA_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/tests/data")
target_compile_definitions(MeshbenchTests PRIVATE MESHBENCH_RESOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}/resources")
trivanta_warnings(MeshbenchTests)
add_custom_target(MeshbenchTestStage
  COMMAND ${CMAKE_COMMAND} -E copy_directory "${CMAKE_CURRENT_SOURCE_DIR}/resources"
          "${meshbench_test_stage}/plugin/Meshbench.kpl/resources"
  COMMAND ${CMAKE_COMMAND} -E copy_directory "${CMAKE_CURRENT_SOURCE_DIR}/tests/stage" "${meshbench_test_stage}"
  VERBATIM)
add_dependencies(MeshbenchTests MeshbenchTestStage)
gtest_discover_tests(MeshbenchTests
  WORKING_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}/tests"
  PROPERTIES LABELS meshbench
    ENVIRONMENT "XDG_CONFIG_HOME=${meshbench_test_stage}/xdg/config;XDG_DATA_HOME=${meshbench_test_stage}/xdg/data;XDG_CACHE_HOME=${meshbench_test_stage}/xdg/cache"
  DISCOVERY_TIMEOUT 60)

# The whole application under a virtual screen: the real window and
# application plug-ins, no display plug-in, and a plug-in that acts as the
# user (answers the file dialog, closes the window) on replayed events.
find_program(XVFB_RUN xvfb-run)
if(XVFB_RUN AND assimp_FOUND AND TARGET Panelhost AND TARGET Trivanta AND TARGET Modhost AND TARGET Meshport)
  set(app_stage "${CMAKE_BINARY_DIR}/teststage/meshbench-app")
  add_library(MeshbenchAutouser MODULE "${CMAKE_CURRENT_SOURCE_DIR}/tests/app/Autouser.cpp")
  set_target_properties(MeshbenchAutouser PROPERTIES
    PREFIX "" OUTPUT_NAME Autouser
    LIBRARY_OUTPUT_DIRECTORY "${app_stage}/plugin/Autouser.kpl/bin"
    BUILD_RPATH "\$ORIGIN/../../../bin")
  target_link_libraries(MeshbenchAutouser PRIVATE Modport Meshport Panelport Ioxen Facetta)
  trivanta_warnings(MeshbenchAutouser)

  set(app_copies)
  foreach(target Trivanta Modhost Modport Meshport Panelport Glyphport Actionhub Basekit Platform
                 Ioxen Arbex Facetta Trivanapi Flexora Numerix Vectora Chromat Pixelry)
    if(TARGET ${target})
      list(APPEND app_copies COMMAND ${CMAKE_COMMAND} -E copy_if_different "$<TARGET_FILE:${target}>" "${app_stage}/bin/")
    endif()
  endforeach()
  add_custom_target(MeshbenchAppStage
    COMMAND ${CMAKE_COMMAND} -E make_directory "${app_stage}/bin" "${app_stage}/plugin/Panelhost.kpl/bin"
            "${app_stage}/plugin/Meshbench.kpl/bin"
    ${app_copies}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different "$<TARGET_FILE:Panelhost>" "${app_stage}/plugin/Panelhost.kpl/bin/"
    COMMAND ${CMAKE_COMMAND} -E copy_directory "${CMAKE_SOURCE_DIR}/plugins/panelhost/resources"
            "${app_stage}/plugin/Panelhost.kpl/resources"
    COMMAND ${CMAKE_COMMAND} -E copy_directory "${CMAKE_SOURCE_DIR}/plugins/panelhost/installation" "${app_stage}"
    COMMAND ${CMAKE_COMMAND} -E copy_if_different "$<TARGET_FILE:Meshbench>" "${app_stage}/plugin/Meshbench.kpl/bin/"
    COMMAND ${CMAKE_COMMAND} -E copy_directory "${CMAKE_CURRENT_SOURCE_DIR}/resources"
            "${app_stage}/plugin/Meshbench.kpl/resources"
    COMMAND ${CMAKE_COMMAND} -E copy_directory "${CMAKE_CURRENT_SOURCE_DIR}/tests/stage" "${app_stage}"
    VERBATIM)
  add_dependencies(MeshbenchAppStage Trivanta Modhost Modport Meshport Panelport Glyphport Actionhub Basekit
    Platform Panelhost Meshbench MeshbenchAutouser)

  # Every *Test.cpp of tests/app, with the generated repair fixture.
  file(GLOB meshbench_app_test_sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/tests/app/*Test.cpp")
  add_executable(MeshbenchAppTests ${meshbench_app_test_sources} "${CMAKE_CURRENT_SOURCE_DIR}/tests/RepairFixture.cpp")
  target_include_directories(MeshbenchAppTests PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}/tests")
  target_link_libraries(MeshbenchAppTests PRIVATE GTest::gtest GTest::gtest_main assimp::assimp)
  set_target_properties(MeshbenchAppTests PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tests")
  target_compile_definitions(MeshbenchAppTests PRIVATE MESHBENCH_APP_STAGE="${app_stage}")
  trivanta_warnings(MeshbenchAppTests)
  target_include_directories(MeshbenchAppTests PRIVATE "${PROJECT_SOURCE_DIR}/tests/support")
  add_dependencies(MeshbenchAppTests MeshbenchAppStage)
  add_test(NAME MeshbenchApp
    COMMAND ${XVFB_RUN} -a -s "-screen 0 1280x800x24" $<TARGET_FILE:MeshbenchAppTests>)
  set_tests_properties(MeshbenchApp PROPERTIES
    LABELS meshbench
    TIMEOUT 300
    ENVIRONMENT "QTWEBENGINE_CHROMIUM_FLAGS=--no-sandbox --disable-gpu;ASAN_OPTIONS=detect_leaks=0:new_delete_type_mismatch=0")
endif()
