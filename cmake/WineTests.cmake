# Windows programs in the tests run under wine, in a prefix of the build's own. One wine
# server, started with the prefix before the first of them and stopped after the last,
# serves them all: a cold start costs seconds, and wine's background processes must not
# be started by a test, whose output pipes they would hold open.

# One setting only: gtest_discover_tests cannot pass on a list of them.
set(MAGE_POWER_WINE_ENVIRONMENT WINEPREFIX=${PROJECT_BINARY_DIR}/wine-prefix)

function(mage_power_wine_fixture)
    get_property(defined GLOBAL PROPERTY MAGE_POWER_WINE_FIXTURE)
    if(defined)
        return()
    endif()
    set_property(GLOBAL PROPERTY MAGE_POWER_WINE_FIXTURE ON)
    set(script ${PROJECT_SOURCE_DIR}/tests/wine-server.sh)
    add_test(NAME wine_start COMMAND ${script} start)
    add_test(NAME wine_stop COMMAND ${script} stop)
    set_tests_properties(wine_start PROPERTIES FIXTURES_SETUP wine
                         ENVIRONMENT "${MAGE_POWER_WINE_ENVIRONMENT}")
    set_tests_properties(wine_stop PROPERTIES FIXTURES_CLEANUP wine
                         ENVIRONMENT "${MAGE_POWER_WINE_ENVIRONMENT}")
endfunction()

# Runs the given tests with the shared wine server.
function(mage_power_under_wine)
    mage_power_wine_fixture()
    set_tests_properties(${ARGN} PROPERTIES FIXTURES_REQUIRED wine
                         ENVIRONMENT "${MAGE_POWER_WINE_ENVIRONMENT}")
endfunction()
