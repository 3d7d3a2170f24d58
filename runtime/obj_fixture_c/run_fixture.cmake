# Runs one C fixture program in a fresh folder (its debug log goes there)
# and compares what it prints with the expected text; with
# KALMIC_UPDATE_GOLDEN=1 in the environment the expected text is written
# instead.
file(REMOVE_RECURSE ${WORKDIR})
file(MAKE_DIRECTORY ${WORKDIR})
execute_process(COMMAND ${CMAKE_COMMAND} -E env HOME=${WORKDIR} ${PROG}
  WORKING_DIRECTORY ${WORKDIR} OUTPUT_VARIABLE out RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${PROG} exited with ${rc}:\n${out}")
endif()
if("$ENV{KALMIC_UPDATE_GOLDEN}" STREQUAL "1")
  file(WRITE ${EXPECTED} "${out}")
  return()
endif()
file(READ ${EXPECTED} want)
if(NOT out STREQUAL want)
  message(FATAL_ERROR "output differs from ${EXPECTED}:\n${out}")
endif()
