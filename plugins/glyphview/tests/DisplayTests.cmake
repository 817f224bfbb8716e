# The display drawn for real under a virtual X screen: a test program that
# opens its own window and OpenGL context, staged beside the plug-in's
# resources so that the display finds its configuration.
find_program(XVFB_RUN xvfb-run)
find_package(OpenCV QUIET COMPONENTS core imgproc imgcodecs)
file(GLOB glyphview_gl_tests CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/tests/gl/*.cpp")
if(NOT XVFB_RUN OR NOT glyphview_gl_tests OR NOT OpenCV_FOUND)
  return()
endif()

set(glyphview_gl_stage "${CMAKE_BINARY_DIR}/teststage/glyphview")
add_executable(GlyphviewGlTests ${glyphview_gl_tests})
set_target_properties(GlyphviewGlTests PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${glyphview_gl_stage}/bin")
target_link_libraries(GlyphviewGlTests PRIVATE GlyphviewObjects Ioxen X11 opencv_imgcodecs opencv_imgproc
  GTest::gtest GTest::gtest_main)
target_compile_definitions(GlyphviewGlTests PRIVATE
  GLYPHVIEW_VTK_SILHOUETTE="${CMAKE_CURRENT_SOURCE_DIR}/tests/gl/vtk_silhouette.py")
trivanta_warnings(GlyphviewGlTests)
add_custom_command(TARGET GlyphviewGlTests POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_directory "${CMAKE_CURRENT_SOURCE_DIR}/resources"
          "${glyphview_gl_stage}/plugin/Glyphview.kpl/resources"
  VERBATIM)
add_test(NAME GlyphviewGl
  COMMAND ${XVFB_RUN} -a -s "-screen 0 1280x800x24" $<TARGET_FILE:GlyphviewGlTests>
  WORKING_DIRECTORY "${glyphview_gl_stage}")
set_tests_properties(GlyphviewGl PROPERTIES LABELS glyphview TIMEOUT 300)
