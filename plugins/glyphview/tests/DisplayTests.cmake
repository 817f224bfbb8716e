# The display drawn for real under a virtual X screen: a test program that
# opens its own window and OpenGL context, staged beside the plug-in's
# resources so that the display finds its configuration.
find_program(XVFB_RUN xvfb-run)
find_package(OpenCV QUIET COMPONENTS core imgproc imgcodecs)
file(GLOB glyphview_gl_tests CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/tests/gl/*.cpp")
if(NOT XVFB_RUN OR NOT glyphview_gl_tests OR NOT OpenCV_FOUND)
  return()
endif()

# The unit tests' GL buffer checks make their own pbuffer context: run them
# again under the virtual screen, where they do not skip.
if(TARGET GlyphviewTests)
  add_test(NAME GlyphviewContainerGl
    COMMAND ${XVFB_RUN} -a -s "-screen 0 640x480x24" $<TARGET_FILE:GlyphviewTests> --gtest_filter=ContainerGlTest.*)
  # Mesa's driver, unloaded at exit, leaks a few bytes of its own; memory
  # errors are still caught in the sanitizer build.
  set_tests_properties(GlyphviewContainerGl PROPERTIES LABELS glyphview TIMEOUT 120
    ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
endif()

set(glyphview_gl_stage "${CMAKE_BINARY_DIR}/teststage/glyphview")
add_executable(GlyphviewGlTests ${glyphview_gl_tests})
set_target_properties(GlyphviewGlTests PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${glyphview_gl_stage}/bin")
target_link_libraries(GlyphviewGlTests PRIVATE GlyphviewObjects Ioxen X11 opencv_imgcodecs opencv_imgproc
  GTest::gtest GTest::gtest_main)
trivanta_warnings(GlyphviewGlTests)
add_custom_command(TARGET GlyphviewGlTests POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_directory "${CMAKE_CURRENT_SOURCE_DIR}/resources"
          "${glyphview_gl_stage}/plugin/Glyphview.kpl/resources"
  VERBATIM)
add_test(NAME GlyphviewGl
  COMMAND ${XVFB_RUN} -a -s "-screen 0 1280x800x24" $<TARGET_FILE:GlyphviewGlTests>
  WORKING_DIRECTORY "${glyphview_gl_stage}")
set_tests_properties(GlyphviewGl PROPERTIES LABELS glyphview TIMEOUT 300)

# The picture checks: a reference image in the source tree, a folder for the
# pictures of a failed check, and the python3 that draws the same mesh with
# VTK (the system's own when the first on the search path lacks vtk; without
# any, the outline check skips).
find_package(Eigen3 REQUIRED NO_MODULE)
find_program(GLYPHVIEW_PYTHON3 python3)
set(glyphview_python "${GLYPHVIEW_PYTHON3}")
foreach(candidate IN ITEMS "${GLYPHVIEW_PYTHON3}" /usr/bin/python3)
  if(EXISTS "${candidate}")
    execute_process(COMMAND "${candidate}" -c "import vtkmodules.vtkRenderingOpenGL2"
      RESULT_VARIABLE glyphview_vtk_missing OUTPUT_QUIET ERROR_QUIET)
    if(glyphview_vtk_missing EQUAL 0)
      set(glyphview_python "${candidate}")
      break()
    endif()
  endif()
endforeach()
target_link_libraries(GlyphviewGlTests PRIVATE Eigen3::Eigen)
target_compile_definitions(GlyphviewGlTests PRIVATE
  GLYPHVIEW_REFERENCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}/tests/gl/reference"
  GLYPHVIEW_IMAGE_OUTPUT="${CMAKE_CURRENT_BINARY_DIR}/image-checks"
  GLYPHVIEW_PYTHON="${glyphview_python}"
  GLYPHVIEW_SILHOUETTE_SCRIPT="${CMAKE_CURRENT_SOURCE_DIR}/tests/gl/render_silhouette.py"
  GLYPHVIEW_MODULE="$<TARGET_FILE:Glyphview>")
# The exports-by-name check opens the built plug-in.
add_dependencies(GlyphviewGlTests Glyphview)
target_link_libraries(GlyphviewGlTests PRIVATE ${CMAKE_DL_LIBS})

# The whole window: launcher, window plug-in, this display and a driver in
# place of the command plug-in, started from a stage of their own.
if(NOT TARGET Panelhost OR NOT TARGET Trivanta)
  return()
endif()
set(glyphview_window_stage "${CMAKE_BINARY_DIR}/teststage/glyphview-window")
set(glyphview_window_here "${CMAKE_CURRENT_SOURCE_DIR}/tests/window")
add_library(GlyphviewMeshDriver MODULE ${glyphview_window_here}/MeshDriverStub.cpp)
set_target_properties(GlyphviewMeshDriver PROPERTIES
  PREFIX "" OUTPUT_NAME Meshbench
  LIBRARY_OUTPUT_DIRECTORY "${glyphview_window_stage}/plugin/Meshbench.kpl/bin"
  BUILD_RPATH "\$ORIGIN/../../../bin")
target_link_libraries(GlyphviewMeshDriver PRIVATE Modport Glyphport Ioxen)
trivanta_warnings(GlyphviewMeshDriver)

set(glyphview_window_libraries Trivanta Modhost Modport Panelport Glyphport Actionhub Basekit Platform
  Ioxen Arbex Facetta Flexora Vectora Chromat Pixelry Numerix)
if(TARGET Trivanapi)
  list(APPEND glyphview_window_libraries Trivanapi)
endif()
set(glyphview_window_copies)
foreach(target IN LISTS glyphview_window_libraries)
  list(APPEND glyphview_window_copies
    COMMAND ${CMAKE_COMMAND} -E copy_if_different "$<TARGET_FILE:${target}>" "${glyphview_window_stage}/bin/")
endforeach()
add_custom_target(GlyphviewWindowStage
  COMMAND ${CMAKE_COMMAND} -E make_directory "${glyphview_window_stage}/bin"
    "${glyphview_window_stage}/plugin/Panelhost.kpl/bin" "${glyphview_window_stage}/plugin/Glyphview.kpl/bin"
  ${glyphview_window_copies}
  COMMAND ${CMAKE_COMMAND} -E copy_if_different "$<TARGET_FILE:Panelhost>" "${glyphview_window_stage}/plugin/Panelhost.kpl/bin/"
  COMMAND ${CMAKE_COMMAND} -E copy_directory "${CMAKE_SOURCE_DIR}/plugins/panelhost/resources"
    "${glyphview_window_stage}/plugin/Panelhost.kpl/resources"
  COMMAND ${CMAKE_COMMAND} -E copy_directory "${CMAKE_SOURCE_DIR}/plugins/panelhost/installation" "${glyphview_window_stage}"
  COMMAND ${CMAKE_COMMAND} -E copy_if_different "$<TARGET_FILE:Glyphview>" "${glyphview_window_stage}/plugin/Glyphview.kpl/bin/"
  COMMAND ${CMAKE_COMMAND} -E copy_directory "${CMAKE_CURRENT_SOURCE_DIR}/resources"
    "${glyphview_window_stage}/plugin/Glyphview.kpl/resources"
  VERBATIM)
add_dependencies(GlyphviewWindowStage ${glyphview_window_libraries} Panelhost Glyphview GlyphviewMeshDriver)

add_executable(GlyphviewWindowTests ${glyphview_window_here}/GlyphviewWindowTest.cpp)
target_link_libraries(GlyphviewWindowTests PRIVATE opencv_imgcodecs GTest::gtest GTest::gtest_main)
set_target_properties(GlyphviewWindowTests PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tests")
target_compile_definitions(GlyphviewWindowTests PRIVATE
  GLYPHVIEW_TEST_STAGE="${glyphview_window_stage}" GLYPHVIEW_SCENARIO="${glyphview_window_here}/scenario.txt")
trivanta_warnings(GlyphviewWindowTests)
target_include_directories(GlyphviewWindowTests PRIVATE "${PROJECT_SOURCE_DIR}/tests/support")
add_dependencies(GlyphviewWindowTests GlyphviewWindowStage)
add_test(NAME GlyphviewWindow
  COMMAND ${XVFB_RUN} -a -s "-screen 0 1280x800x24" $<TARGET_FILE:GlyphviewWindowTests>)
set_tests_properties(GlyphviewWindow PROPERTIES
  LABELS glyphview
  TIMEOUT 300
  ENVIRONMENT "QTWEBENGINE_CHROMIUM_FLAGS=--no-sandbox --disable-gpu;ASAN_OPTIONS=detect_leaks=0:new_delete_type_mismatch=0")
