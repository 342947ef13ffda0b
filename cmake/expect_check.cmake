# expect_check(<label> <expected> <command>...): runs a check script and reports an error
# unless it passes where <expected> is empty, or fails with <expected> in what it printed
# (runs of white space count as one blank).
function(expect_check label expected)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(REGEX REPLACE "[ \t\r\n]+" " " said "${out}${err}")
  if(expected STREQUAL "")
    if(NOT result EQUAL 0)
      message(SEND_ERROR "${label}: the check failed where it must pass:\n${out}${err}")
    endif()
  elseif(result EQUAL 0)
    message(SEND_ERROR "${label}: the check passed; expected: ${expected}")
  else()
    string(FIND "${said}" "${expected}" at)
    if(at LESS 0)
      message(SEND_ERROR "${label}: expected \"${expected}\" in:\n${out}${err}")
    endif()
  endif()
endfunction()
