# cmake -DCHECK=<check_variables.cmake> -DWORK=<scratch dir> -P check_variables_test.cmake
# Runs the variable check on a small tree, once as it is and once with each of a few extra
# files, and fails unless the check passes or names the file, line and undeclared variable.
cmake_minimum_required(VERSION 3.20)
get_filename_component(expect_dir ${CMAKE_CURRENT_LIST_FILE} DIRECTORY)
include(${expect_dir}/expect_check.cmake)

# The tree: one module declares by lists and by V_DEFINE, another names them in a mask and a
# call. Each case adds one file with its text and gives the message the check must print
# ("" when it must pass).
function(run_check label extra_file extra_text expected)
  set(root ${WORK}/${label})
  file(REMOVE_RECURSE ${root})
  file(WRITE ${root}/low/declare.cpp
       "vars::V_DEFLIST(\"ab_name|S40],ab_list|S4[3]\");\nV_DEFINE(\"ab_day\", \"T3]\");\n")
  file(WRITE ${root}/top/mask.cpp
       "  \" Name: >|ab_name]< Liste: >|ab_list[2]< \",\nV_SET(\"ab_day\", 0, \"x\");\n")
  if(extra_file)
    file(WRITE ${root}/${extra_file} "${extra_text}\n")
  endif()
  expect_check(${label} "${expected}" ${CMAKE_COMMAND} -DROOT=${root} -DDIRS=low,top -P ${CHECK})
endfunction()

run_check(clean "" "" "")
run_check(declared_names top/use.cpp
          "x = V_GETINT(\"ab_day\", 0) + V_GET( \"ab_list\", 3).size();" "")
run_check(tests_are_not_read top/use_test.cpp "V_GET(\"ab_nmae\", 0);" "")
run_check(misspelt_mask_field top/use.cpp "\" >|ab_name]< \"\n\" >|ab_nmae]< \""
          "top/use.cpp:2: mask field \">|ab_nmae\" names the undeclared variable \"ab_nmae\"")
run_check(misspelt_indexed_field top/use.cpp "\" >|ab_lsit[1]< \""
          "top/use.cpp:1: mask field \">|ab_lsit\" names the undeclared variable \"ab_lsit\"")
run_check(misspelt_set top/use.cpp "// first\nvars::V_SET(\"ab_nam\", 0, text);"
          "top/use.cpp:2: V_SET names the undeclared variable \"ab_nam\"")
run_check(misspelt_clear_in_a_header low/sub/use.h "V_CLEAR(\"ab_days\");"
          "low/sub/use.h:1: V_CLEAR names the undeclared variable \"ab_days\"")
run_check(longer_name top/use.cpp "V_GETREAL(\"ab_name2\", 0);"
          "top/use.cpp:1: V_GETREAL names the undeclared variable \"ab_name2\"")
