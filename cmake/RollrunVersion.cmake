# The build's version and commit, compiled once into the runner library both programs link (see src/app/version.h).
# The commit is read at every build, not only at configure time; the generated file is
# rewritten only when it changes, so an unchanged commit rebuilds nothing.
set(ROLLRUN_VERSION_CPP ${CMAKE_BINARY_DIR}/generated/rollrun_version.cpp)
add_custom_target(rollrun_version
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -DOUT=${ROLLRUN_VERSION_CPP}
          -DVERSION=${PROJECT_VERSION} -P ${CMAKE_SOURCE_DIR}/cmake/write_version.cmake
  BYPRODUCTS ${ROLLRUN_VERSION_CPP}
  COMMENT "Reading the source commit"
  VERBATIM)
target_sources(rollrun_runner PRIVATE ${ROLLRUN_VERSION_CPP})
add_dependencies(rollrun_runner rollrun_version)
