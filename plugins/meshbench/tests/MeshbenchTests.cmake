# The plug-in's code tested without the window and display plug-ins: a fake
# window and display answer the by-name calls, and the tests run from a
# stage of their own (bin/, the plug-in's resources, a settings file) so
# that the language files are found as in the installation.
set(meshbench_test_stage "${CMAKE_BINARY_DIR}/teststage/meshbench")
file(GLOB_RECURSE meshbench_test_sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp")
find_package(assimp QUIET)
add_executable(MeshbenchTests ${meshbench_test_sources})
set_target_properties(MeshbenchTests PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${meshbench_test_stage}/bin")
target_link_libraries(MeshbenchTests PRIVATE MeshbenchCore GTest::gtest GTest::gtest_main GTest::gmock)
if(assimp_FOUND)
  target_link_libraries(MeshbenchTests PRIVATE assimp::assimp)
  target_compile_definitions(MeshbenchTests PRIVATE MESHBENCH_HAVE_ASSIMP=1)
endif()
target_compile_definitions(MeshbenchTests PRIVATE TRIVANTA_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/tests/data")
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
