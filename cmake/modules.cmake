# korvalis_module(name [deps...]): the folder <name>/ becomes a static library of all its
# sources but the tests; the include root is the project root ("runtime/screen.h").
# A folder below a module ("print/lists") becomes the target print_lists.
function(korvalis_target_name folder out)
  string(REPLACE "/" "_" t ${folder})
  set(${out} ${t} PARENT_SCOPE)
endfunction()

function(korvalis_module folder)
  korvalis_target_name(${folder} name)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "_test\\.cpp$")
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  if(ARGN)
    foreach(dep ${ARGN})
      korvalis_target_name(${dep} d)
      target_link_libraries(${name} PUBLIC ${d})
    endforeach()
  endif()
  set(KORVALIS_LIBRARIES ${KORVALIS_LIBRARIES} ${name} PARENT_SCOPE)
endfunction()

# korvalis_module_tests(name): <name>/*_test.cpp become <name>_test, run through CTest.
function(korvalis_module_tests folder)
  korvalis_target_name(${folder} name)
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*_test.cpp)
  if(NOT tests)
    return()
  endif()
  add_executable(${name}_test ${tests})
  target_link_libraries(${name}_test PRIVATE ${name} GTest::gtest GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${name}_test DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1")
endfunction()
