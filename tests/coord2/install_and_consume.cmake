# Installs the coord2 component of a built tree into a fresh prefix, then configures, builds and
# runs the consumer project against that prefix alone.
# Arguments: BUILD_DIR, CONFIG, PREFIX, WORK, SOURCE, GENERATOR, CXX, FLAGS.
file(REMOVE_RECURSE "${PREFIX}" "${WORK}")

function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${what} failed (${status}):\n${out}")
  endif()
  message(STATUS "${what}: ok\n${out}")
endfunction()

run("install of component coord2"
  "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}" --component coord2
  --config "${CONFIG}")

run("configure of the consumer"
  "${CMAKE_COMMAND}" -S "${SOURCE}" -B "${WORK}" -G "${GENERATOR}"
  "-DCMAKE_CXX_COMPILER=${CXX}" "-DCMAKE_BUILD_TYPE=${CONFIG}" "-DCMAKE_CXX_FLAGS=${FLAGS}"
  "-DCMAKE_PREFIX_PATH=${PREFIX}" -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF)
run("build of the consumer" "${CMAKE_COMMAND}" --build "${WORK}" --config "${CONFIG}")

find_program(consumer coord2_consumer PATHS "${WORK}" "${WORK}/${CONFIG}" NO_DEFAULT_PATH
  REQUIRED)
run("run of the consumer" "${consumer}")
