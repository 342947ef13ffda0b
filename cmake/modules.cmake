# korvalis_module(folder [deps...] [HEADER file] [TARGET name]): the folder becomes a static
# library of all its *.cpp files but the tests and main.cpp, linked with the modules it
# depends on; the include root is the project root ("runtime/screen.h"). Its *_test.cpp files become the
# test program <folder>_test, run through CTest. The module's header (folder/<last part>.h
# unless HEADER names another file of the folder) and every dependency must exist: a
# missing one stops the configure. A folder below a module ("print/lists") becomes the
# target print_lists; TARGET names the library otherwise.
function(korvalis_target_name folder out)
  string(REPLACE "/" "_" t ${folder})
  set(${out} ${t} PARENT_SCOPE)
endfunction()

# korvalis_link_modules(folder target scope [deps...]): the folder's target links the
# libraries of these modules, each declared before.
function(korvalis_link_modules folder target scope)
  foreach(dep ${ARGN})
    korvalis_target_name(${dep} d)
    get_property(dep_target GLOBAL PROPERTY KORVALIS_TARGET_OF_${d})
    if(NOT dep_target)
      message(FATAL_ERROR "Module ${folder} depends on ${dep}, which is not declared above it.")
    endif()
    target_link_libraries(${target} ${scope} ${dep_target})
  endforeach()
endfunction()

function(korvalis_module folder)
  cmake_parse_arguments(PARSE_ARGV 1 M "" "HEADER;TARGET" "")
  korvalis_target_name(${folder} test_base)
  set(name ${test_base})
  if(M_TARGET)
    set(name ${M_TARGET})
  endif()
  get_filename_component(leaf ${folder} NAME)
  set(header ${leaf}.h)
  if(M_HEADER)
    set(header ${M_HEADER})
  endif()
  if(NOT EXISTS ${CMAKE_SOURCE_DIR}/${folder}/${header})
    message(FATAL_ERROR "Module ${folder}: its header ${folder}/${header} is missing.")
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
  # A folder's main.cpp is its program, not part of the library.
  list(FILTER sources EXCLUDE REGEX "_test\\.cpp$|/main\\.cpp$")
  if(NOT sources)
    message(FATAL_ERROR "Module ${folder}: the folder holds no sources.")
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  korvalis_link_modules(${folder} ${name} PUBLIC ${M_UNPARSED_ARGUMENTS})
  set_property(GLOBAL PROPERTY KORVALIS_TARGET_OF_${test_base} ${name})
  korvalis_layers_declare(${folder} ${M_UNPARSED_ARGUMENTS})
  set_property(GLOBAL APPEND PROPERTY KORVALIS_MODULE_TARGETS ${name})
  if(folder MATCHES "^app/")
    set_property(GLOBAL APPEND PROPERTY KORVALIS_APP_MODULES ${folder})
  endif()

  if(KORVALIS_TESTS)
    file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*_test.cpp)
    if(tests)
      add_executable(${test_base}_test ${tests})
      target_link_libraries(${test_base}_test PRIVATE ${name} GTest::gtest GTest::gmock
                            GTest::gtest_main korvalis_test_guard)
      korvalis_discover_tests(${test_base}_test LABEL unit
                              ENVIRONMENT_MODIFICATION "ASAN_OPTIONS=string_append::detect_leaks=1")
    endif()
  endif()
endfunction()

# korvalis_discover_tests(target LABEL label [FILTER gtest-filter] [property value ...]): the
# target's test cases (those the filter selects) become CTest entries with the label and these
# test properties. The labels: unit (a module's own tests), e2e (the programs in a terminal),
# slow (the kill, crash and monkey runs). An entry that runs no test case fails, so a case
# whose name the discovery cannot take apart shows up instead of passing unseen.
# Test names come from the name generators alone (NO_PRETTY_VALUES): printed parameter
# values may hold backslashes or raw bytes, which break the listing.
set(KORVALIS_NO_TEST_RUN "Running 0 tests")
function(korvalis_discover_tests target)
  cmake_parse_arguments(PARSE_ARGV 1 D "" "LABEL;FILTER" "")
  if(NOT D_LABEL MATCHES "^(unit|e2e|slow)$")
    message(FATAL_ERROR "Tests of ${target}: LABEL unit, e2e or slow, not '${D_LABEL}'.")
  endif()
  set(filter)
  if(D_FILTER)
    set(filter TEST_FILTER ${D_FILTER})
  endif()
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES ${filter}
                       PROPERTIES FAIL_REGULAR_EXPRESSION "${KORVALIS_NO_TEST_RUN}"
                       LABELS ${D_LABEL} ${D_UNPARSED_ARGUMENTS})
endfunction()
