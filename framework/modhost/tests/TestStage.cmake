# A stage of its own for the plug-in core's tests, laid out like the
# installation: bin/ with the launcher and the framework libraries (copies, so
# the program finds its folder there), plugin/<Name>.kpl/bin/<Name>.so with
# stub plug-ins that exist only for the tests, config/ and resources/.
set(TRIVANTA_MODHOST_TEST_STAGE "${CMAKE_BINARY_DIR}/teststage/modhost" CACHE INTERNAL "")
set(stage "${TRIVANTA_MODHOST_TEST_STAGE}")
set(stubs "${CMAKE_CURRENT_SOURCE_DIR}/tests/stubs")

function(modhost_stub target output_folder output_name)
  add_library(${target} MODULE ${ARGN})
  set_target_properties(${target} PROPERTIES
    PREFIX "" OUTPUT_NAME "${output_name}"
    LIBRARY_OUTPUT_DIRECTORY "${output_folder}"
    BUILD_RPATH "\$ORIGIN/../../../bin")
  trivanta_warnings(${target})
endfunction()

modhost_stub(ModhostWindowStub "${stage}/plugin/Panelhost.kpl/bin" Panelhost ${stubs}/WindowStub.cpp)
target_link_libraries(ModhostWindowStub PRIVATE Modport)
modhost_stub(ModhostCommandStub "${stage}/plugin/Meshbench.kpl/bin" Meshbench ${stubs}/CommandStub.cpp)
target_link_libraries(ModhostCommandStub PRIVATE Modport Actionhub)
modhost_stub(ModhostHelperStub "${stage}/plugin/Meshbench.kpl/bin" Helper ${stubs}/HelperLibrary.cpp)
# Broken cores for the launcher's failure codes.
modhost_stub(ModhostFakeCoreNoLoop "${stage}/fakecore/noloop" Modhost ${stubs}/FakeCore.cpp)
target_compile_definitions(ModhostFakeCoreNoLoop PRIVATE FAKE_CORE_WITHOUT_LOOP)
modhost_stub(ModhostFakeCoreNoInit "${stage}/fakecore/noinit" Modhost ${stubs}/FakeCore.cpp)

set(stage_copies)
foreach(target Trivanta Modhost Modport Actionhub Basekit Platform)
  list(APPEND stage_copies COMMAND ${CMAKE_COMMAND} -E copy_if_different
    "$<TARGET_FILE:${target}>" "${stage}/bin/")
endforeach()
add_custom_target(ModhostTestStage
  COMMAND ${CMAKE_COMMAND} -E make_directory "${stage}/bin" "${stage}/plugin/Empty.kpl"
  ${stage_copies}
  COMMAND ${CMAKE_COMMAND} -E copy_directory "${CMAKE_CURRENT_SOURCE_DIR}/tests/data/stage" "${stage}"
  VERBATIM)
add_dependencies(ModhostTestStage Trivanta Modhost Modport Actionhub Basekit Platform
  ModhostWindowStub ModhostCommandStub ModhostHelperStub ModhostFakeCoreNoLoop ModhostFakeCoreNoInit)

trivanta_add_test(ModhostTests LABEL modhost
  SOURCES
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/EventRingTest.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/RecordLineTest.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/PluginManagerTest.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/LauncherRunTest.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/tests/LauncherRun.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/src/RecordLine.cpp
  LINK Modhost Platform Threads::Threads ${CMAKE_DL_LIBS})
# The test program lives in the stage's bin folder, so the core finds the
# stub plug-ins from it as it would from the launcher.
set_target_properties(ModhostTests PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${stage}/bin")
target_include_directories(ModhostTests PRIVATE
  "${CMAKE_CURRENT_SOURCE_DIR}/src" "${CMAKE_SOURCE_DIR}/framework/ports/include")
target_compile_definitions(ModhostTests PRIVATE TRIVANTA_TEST_STAGE="${stage}")
add_dependencies(ModhostTests ModhostTestStage)
