# The layering check: every module's sources include only headers of the modules below it,
# that is the modules it declares and, through them, theirs (its library links all of
# them). korvalis_layers_table() writes each module's folder with the folders it may
# include into a file that check_layers.cmake reads; the build (target "layers") and a CTest
# entry run that check over the sources, so an include that bypasses the declared modules
# fails both.

# korvalis_layers_declare(folder [deps...]): korvalis_module records which folders the
# module builds on.
function(korvalis_layers_declare folder)
  korvalis_target_name(${folder} t)
  set_property(GLOBAL APPEND PROPERTY KORVALIS_MODULE_FOLDERS ${folder})
  set_property(GLOBAL PROPERTY KORVALIS_DEPS_OF_${t} ${ARGN})
endfunction()

# korvalis_test_deps(folder [deps...]): the module's test program also links these modules
# (a test that drives the module through the ones above it); its test sources may include
# their headers.
function(korvalis_test_deps folder)
  korvalis_target_name(${folder} t)
  korvalis_layers_declare_test_deps(${folder} ${ARGN})
  korvalis_link_modules(${folder} ${t}_test PRIVATE ${ARGN})
endfunction()

function(korvalis_layers_declare_test_deps folder)
  korvalis_target_name(${folder} t)
  set_property(GLOBAL APPEND PROPERTY KORVALIS_TEST_DEPS_OF_${t} ${ARGN})
endfunction()

# The folders a module may include: its own and those of every module it builds on.
function(korvalis_reachable folder out)
  set(seen ${folder})
  set(todo ${folder})
  while(todo)
    list(POP_FRONT todo current)
    korvalis_target_name(${current} t)
    get_property(deps GLOBAL PROPERTY KORVALIS_DEPS_OF_${t})
    foreach(dep ${deps})
      if(NOT dep IN_LIST seen)
        list(APPEND seen ${dep})
        list(APPEND todo ${dep})
      endif()
    endforeach()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# Writes the table: one line per module, "folder|allowed folders|allowed in its tests".
function(korvalis_layers_table file)
  get_property(folders GLOBAL PROPERTY KORVALIS_MODULE_FOLDERS)
  set(text "")
  foreach(folder ${folders})
    korvalis_reachable(${folder} allowed)
    korvalis_target_name(${folder} t)
    get_property(test_deps GLOBAL PROPERTY KORVALIS_TEST_DEPS_OF_${t})
    set(test_allowed ${allowed})
    foreach(dep ${test_deps})
      korvalis_reachable(${dep} more)
      list(APPEND test_allowed ${more})
    endforeach()
    list(REMOVE_DUPLICATES test_allowed)
    list(JOIN allowed "," a)
    list(JOIN test_allowed "," ta)
    string(APPEND text "${folder}|${a}|${ta}\n")
  endforeach()
  file(WRITE ${file} "${text}")
endfunction()
