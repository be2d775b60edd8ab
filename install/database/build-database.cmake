# cmake -DSQLITE3=... -DSCHEMA=... -DOUTPUT=... [-DDATA=...] [-DKEEP_EXISTING=ON] -P build-database.cmake
# Builds one database file from its schema and, when given, the statements that
# fill it, owner-only, replacing an older one; with KEEP_EXISTING an existing
# file is left as it is, unless it holds no table at all (the side databases of
# the first builds had none), so that no data is ever replaced.
if(KEEP_EXISTING AND EXISTS ${OUTPUT})
    execute_process(COMMAND ${SQLITE3} -batch ${OUTPUT} "SELECT count(*) FROM sqlite_master"
        OUTPUT_VARIABLE tables OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0 OR NOT tables STREQUAL "0")
        return()
    endif()
endif()
file(REMOVE ${OUTPUT} ${OUTPUT}-wal ${OUTPUT}-shm)
execute_process(COMMAND ${SQLITE3} -batch -bail ${OUTPUT}
    INPUT_FILE ${SCHEMA} OUTPUT_QUIET RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    file(REMOVE ${OUTPUT})
    message(FATAL_ERROR "could not build ${OUTPUT} from ${SCHEMA}")
endif()
if(DATA)
    execute_process(COMMAND ${SQLITE3} -batch -bail ${OUTPUT}
        INPUT_FILE ${DATA} OUTPUT_QUIET RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
        file(REMOVE ${OUTPUT} ${OUTPUT}-wal ${OUTPUT}-shm)
        message(FATAL_ERROR "could not fill ${OUTPUT} from ${DATA}")
    endif()
endif()
# A checkpoint folds the log into the file so it is complete on its own.
execute_process(COMMAND ${SQLITE3} -batch ${OUTPUT} "PRAGMA wal_checkpoint(TRUNCATE);" OUTPUT_QUIET)
file(CHMOD ${OUTPUT} PERMISSIONS OWNER_READ OWNER_WRITE)
