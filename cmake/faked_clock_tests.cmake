# Read by ctest before it starts any test. A run under libfaketime (ctest started through
# faketime, for the tests on another day) gives every test these settings: the tools the
# tests call keep the real clock; file times are not faked, since libfaketime's lock around
# a faked stat stays taken for good when a process is killed inside it, which the kill
# tests do; the monotonic clock stays real for the time limits (and node's threads break
# down under a faked one even when it is named among the skipped commands); and the
# sanitizers accept that the preloaded library comes before their runtime.
if("$ENV{LD_PRELOAD}" MATCHES "faketime")
  set(ENV{FAKETIME_SKIP_CMDS}
      "node,npm,xmllint,gs,cupsd,lp,lpstat,lpadmin,lpinfo,cupsaccept,cupsreject,cupsenable,cupsdisable,cancel")
  set(ENV{NO_FAKE_STAT} 1)
  set(ENV{FAKETIME_DONT_FAKE_MONOTONIC} 1)
  if("$ENV{ASAN_OPTIONS}" STREQUAL "")
    set(ENV{ASAN_OPTIONS} "verify_asan_link_order=0")
  else()
    set(ENV{ASAN_OPTIONS} "$ENV{ASAN_OPTIONS}:verify_asan_link_order=0")
  endif()
endif()
