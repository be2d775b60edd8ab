# telmar_add_test(<name> SOURCES <files...> LIBS <targets...>)
# One Qt Test executable per topic, run by CTest on the offscreen platform
# against a fresh copy of the staged installation.
function(telmar_add_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    target_link_libraries(${name} PRIVATE Qt6::Test telmar_testsupport ${ARG_LIBS})
    add_dependencies(${name} telmar_databases)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LANG=C.UTF-8"
        TIMEOUT 300)
endfunction()
