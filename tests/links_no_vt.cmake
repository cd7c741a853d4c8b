# Fails when BINARY holds code of the VT room: the Windows build has no
# byte terminal, and its tests must not lean on one.
execute_process(COMMAND ${NM} -C ${BINARY} OUTPUT_VARIABLE symbols RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${NM} cannot list the symbols of ${BINARY}")
endif()
# The console is in it: the listing is of the tests' own code.
string(FIND "${symbols}" "console::Console::" console)
if(console EQUAL -1)
  message(FATAL_ERROR "no symbol of console::Console in ${BINARY}: not the unit tests, or no symbols")
endif()
string(REGEX MATCHALL "[^\n]*terminal::vt::[^\n]*" vt_symbols "${symbols}")
list(LENGTH vt_symbols count)
if(count GREATER 0)
  list(GET vt_symbols 0 first)
  message(FATAL_ERROR "${BINARY} holds ${count} symbols of terminal::vt, such as: ${first}")
endif()
