# The build output mirrors the installed layout:
#   stage/bin              programs and shared libraries
#   stage/plugin/<N>.kpl/  plug-ins (bin/, resources/)
#   stage/engine, stage/config, stage/resources
set(TRIVANTA_STAGE_DIR "${CMAKE_BINARY_DIR}/stage")
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY "${TRIVANTA_STAGE_DIR}/bin")
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY "${TRIVANTA_STAGE_DIR}/bin")
set(CMAKE_ARCHIVE_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/lib")
# Programs and libraries find their neighbours through RPATH $ORIGIN.
set(CMAKE_BUILD_RPATH_USE_ORIGIN ON)
set(CMAKE_BUILD_RPATH "\$ORIGIN")
set(CMAKE_INSTALL_RPATH "\$ORIGIN")
