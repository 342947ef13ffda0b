# cmake -DCHECK=<check_layers.cmake> -DWORK=<scratch dir> -P check_layers_test.cmake
# Runs the layering check on a small tree of modules, once as it is and once with each of a
# few extra includes, and fails unless the check passes or names the including and the
# included module as expected. The modules: low; low/sub on low; mid on low; top on mid;
# side on low; the tests of low also link top.
cmake_minimum_required(VERSION 3.20)
get_filename_component(here ${CMAKE_CURRENT_LIST_FILE} DIRECTORY)
include(${here}/expect_check.cmake)
include(${here}/modules.cmake)
include(${here}/layers.cmake)
korvalis_layers_declare(low)
korvalis_layers_declare(low/sub low)
korvalis_layers_declare(mid low)
korvalis_layers_declare(top mid)
korvalis_layers_declare(side low)
korvalis_layers_declare_test_deps(low top)

set(tree
  "low/low.h|#pragma once"
  "low/sub/sub.h|#include \"low/low.h\""
  "mid/mid.h|#include \"low/low.h\"\n#include <vector>\n#include \"tests/support/helper.h\""
  "top/top.h|#include \"mid/mid.h\""
  "side/side.h|#include \"low/low.h\"")

# Each case: the file added to the tree, its text, and the message the check must print
# ("" when it must pass).
set(cases
  "top/top.cpp|#include \"low/low.h\"|"
  "low/low_test.cpp|#include \"top/top.h\"|"
  "low/low_testing.h|#include \"top/top.h\"|"
  "low/low.cpp|#include \"top/top.h\"|low/low.cpp: module low includes \"top/top.h\" of module top,"
  "mid/mid.cpp|  #  include \"side/side.h\"|mid/mid.cpp: module mid includes \"side/side.h\" of module side,"
  "top/top.cpp|#include \"low/sub/sub.h\"|top/top.cpp: module top includes \"low/sub/sub.h\" of module low/sub,"
  "mid/mid_test.cpp|#include \"top/top.h\"|mid/mid_test.cpp: module mid includes \"top/top.h\" of module top,")

function(run_check label extra_file extra_text expected)
  set(root ${WORK}/${label})
  file(REMOVE_RECURSE ${root})
  foreach(entry ${tree} "${extra_file}|${extra_text}")
    string(FIND "${entry}" "|" bar)
    if(bar LESS 1)
      continue()
    endif()
    string(SUBSTRING "${entry}" 0 ${bar} name)
    math(EXPR from "${bar} + 1")
    string(SUBSTRING "${entry}" ${from} -1 text)
    string(REPLACE "\\n" "\n" text "${text}")
    file(WRITE ${root}/${name} "${text}\n")
  endforeach()
  korvalis_layers_table(${root}/layers.txt)
  expect_check(${label} "${expected}"
               ${CMAKE_COMMAND} -DROOT=${root} -DTABLE=${root}/layers.txt -P ${CHECK})
endfunction()

run_check(clean "" "" "")
set(n 0)
foreach(c ${cases})
  string(REPLACE "|" ";" parts "${c}")
  list(LENGTH parts count)
  list(GET parts 0 file)
  list(GET parts 1 text)
  set(expected "")
  if(count GREATER 2)
    list(GET parts 2 expected)
  endif()
  math(EXPR n "${n} + 1")
  run_check(case${n} "${file}" "${text}" "${expected}")
endforeach()
