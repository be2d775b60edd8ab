# Zones whose clocks skip an hour (at midnight in America/Sao_Paulo, in 1949 and
# 1986-1991 in Asia/Shanghai): tests of date-time values run again under each.
set(TELMAR_GAP_ZONES Europe/Berlin America/Sao_Paulo Asia/Shanghai)

# telmar_add_test(<name> SOURCES <files...> LIBS <targets...> [ZONES <time zones...>])
# One Qt Test executable per topic, run by CTest on the offscreen platform
# against a fresh copy of the staged installation: once in the machine's time
# zone, and once more under each of ZONES (as test <name>_<zone>, '/' as '_').
function(telmar_add_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;ZONES" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    target_link_libraries(${name} PRIVATE Qt6::Test telmar_testsupport telmar_modalwatch ${ARG_LIBS})
    add_dependencies(${name} telmar_databases)
    set(environment "QT_QPA_PLATFORM=offscreen;LANG=C.UTF-8")
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${environment}" TIMEOUT 300)
    foreach(zone IN LISTS ARG_ZONES)
        string(REPLACE "/" "_" suffix "${zone}")
        add_test(NAME ${name}_${suffix} COMMAND ${name})
        set_tests_properties(${name}_${suffix} PROPERTIES
            ENVIRONMENT "${environment};TZ=${zone}" TIMEOUT 300)
    endforeach()
endfunction()

# telmar_add_slow_row(<name> <test target> <function:row>)
# One slow row of a test (a conversion that starts LibreOffice, say) as a CTest
# test of its own, labelled slow: `ctest -LE slow` runs the quick set. The test
# adds the row only when TELMAR_SLOW_ROWS is set, as this run alone sets it.
function(telmar_add_slow_row name target row)
    add_test(NAME ${name} COMMAND ${target} ${row})
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LANG=C.UTF-8;TELMAR_SLOW_ROWS=1"
        TIMEOUT 300 LABELS slow)
endfunction()

# telmar_add_library(<name> <sources...>)
# A static library whose headers are seen, by the library itself and by whoever
# links it, under their folder's name ("records/CustomerQueries.h") through a
# folder of links of their own: a file that includes a header of a library its
# target does not link fails to build, so the layers hold by the build.
function(telmar_add_library name)
    add_library(${name} STATIC ${ARGN})
    file(RELATIVE_PATH area ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    set(root ${CMAKE_BINARY_DIR}/headers/${name})
    file(REMOVE_RECURSE ${root})
    file(MAKE_DIRECTORY ${root}/${area})
    foreach(source IN LISTS ARGN)
        if(source MATCHES "\\.h$")
            file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR}/${source} ${root}/${area}/${source} SYMBOLIC)
        endif()
    endforeach()
    target_include_directories(${name} PUBLIC ${root})
endfunction()
