# vc_engine_module(NAME DEPS...): a static library from every .cpp in the calling folder,
# named vc_engine_NAME with the alias engine::NAME. Headers are included from the repository root.
function(vc_engine_module name)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(vc_engine_${name} STATIC ${sources})
  add_library(engine::${name} ALIAS vc_engine_${name})
  target_include_directories(vc_engine_${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(vc_engine_${name} PUBLIC ${ARGN})
  set_property(GLOBAL APPEND PROPERTY VC_ENGINE_MODULES vc_engine_${name})
endfunction()

# vc_test(NAME SOURCES... LIBS ...): a GoogleTest executable registered with CTest.
function(vc_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE VC_SOURCE_DIR="${PROJECT_SOURCE_DIR}" VC_BINARY_DIR="${PROJECT_BINARY_DIR}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 120 PROPERTIES ENVIRONMENT "VC_ASSETS=${PROJECT_SOURCE_DIR}/assets;VC_GENERATED=${PROJECT_BINARY_DIR}/generated")
endfunction()

# vc_bench(NAME SOURCES... LIBS ...): a Google Benchmark executable.
function(vc_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark)
  target_compile_definitions(${name} PRIVATE VC_SOURCE_DIR="${PROJECT_SOURCE_DIR}" VC_BINARY_DIR="${PROJECT_BINARY_DIR}")
endfunction()

# Adds every sub-folder of the calling folder that has a CMakeLists.txt, so a new module needs no edit here.
function(vc_add_subfolders)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()
