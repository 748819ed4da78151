# run(<step> <command...>): runs the command and stops with its output when it fails.
function(run step)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${step} failed (${result}):\n${output}")
  endif()
  message(STATUS "${step}: ok")
endfunction()

# refused(<step> <pattern> <command...>): runs the command and stops unless it fails with
# an output that matches the pattern, read with its white space folded to single blanks.
function(refused step pattern)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  string(REGEX REPLACE "[ \n]+" " " folded "${output}")
  if(result EQUAL 0 OR NOT folded MATCHES "${pattern}")
    message(FATAL_ERROR "${step} was not refused clearly (${result}):\n${output}")
  endif()
  message(STATUS "${step}: refused")
endfunction()
