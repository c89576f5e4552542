include_guard(GLOBAL)

# Tests that need tools beyond the compiler have an option: ON, OFF, or AUTO (when the
# tools are found). When they are missing, ON stops the configure and AUTO leaves the
# tests out; either way the message names `tools`.
function(mage_power_tests_need option kind tools)
    if(${option} STREQUAL "ON")
        message(FATAL_ERROR "The ${kind} tests need ${tools}")
    endif()
    string(SUBSTRING "${kind}" 0 1 initial)
    string(TOUPPER "${initial}" initial)
    string(SUBSTRING "${kind}" 1 -1 rest)
    message(STATUS "${initial}${rest} tests off: they need ${tools}")
endfunction()
