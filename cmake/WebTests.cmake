# The web page: built with Emscripten from the same sources, in a build folder of its
# own, and tested against this build's mage-power in three browser engines: Chromium and
# Firefox ESR through puppeteer-core, WebKit through WebKitWebDriver and selenium-webdriver
# in an Xvfb (the npm packages of package.json). docs/web-testing.md tells how.

include(TestsNeed)

set(MAGE_POWER_WEB_TESTS AUTO CACHE STRING
    "Test the web page in Chromium, Firefox and WebKit: ON, OFF, or AUTO (when Emscripten, the browsers, Xvfb, Node and the npm packages are found)")
set_property(CACHE MAGE_POWER_WEB_TESTS PROPERTY STRINGS AUTO ON OFF)

function(mage_power_web_tests)
    find_program(EMCMAKE emcmake)
    find_program(CHROMIUM NAMES chromium chromium-browser)
    find_program(FIREFOX NAMES firefox-esr firefox)
    find_program(WEBKIT_DRIVER WebKitWebDriver)
    find_program(XVFB Xvfb)
    find_program(NODE node)
    set(node_modules ${PROJECT_SOURCE_DIR}/node_modules)
    if(NOT (EMCMAKE AND CHROMIUM AND FIREFOX AND WEBKIT_DRIVER AND XVFB AND NODE
            AND EXISTS ${node_modules}/puppeteer-core AND EXISTS ${node_modules}/selenium-webdriver
            AND EXISTS ${node_modules}/axe-core AND EXISTS ${node_modules}/@xterm/xterm))
        string(CONCAT web_tools "Emscripten, Chromium, Firefox ESR, WebKitWebDriver, Xvfb and "
            "Node (Debian packages emscripten, chromium, firefox-esr, webkit2gtk-driver, xvfb, "
            "nodejs and npm) and the npm packages of package.json (npm ci in "
            "${PROJECT_SOURCE_DIR})")
        mage_power_tests_need(MAGE_POWER_WEB_TESTS web "${web_tools}")
        return()
    endif()

    # Debian's emcc finds its JavaScript packages (acorn) only there.
    set(emscripten_environment ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
    set(web_build ${CMAKE_CURRENT_BINARY_DIR}/web-build)
    include(ExternalProject)
    ExternalProject_Add(mage-power-web
        SOURCE_DIR ${PROJECT_SOURCE_DIR}
        BINARY_DIR ${web_build}
        CONFIGURE_COMMAND ${emscripten_environment} ${EMCMAKE} ${CMAKE_COMMAND}
            -S <SOURCE_DIR> -B <BINARY_DIR> -DCMAKE_BUILD_TYPE=Release
            -DMAGE_POWER_WERROR=${MAGE_POWER_WERROR}
        BUILD_COMMAND ${emscripten_environment} ${CMAKE_COMMAND} --build <BINARY_DIR>
        BUILD_ALWAYS ON
        INSTALL_COMMAND "")

    add_executable(print_transcripts print_transcripts.cpp)
    mage_power_warnings(print_transcripts)

    set(environment
        MAGE_POWER_PAGE=${web_build}/page
        MAGE_POWER_PROGRAM=$<TARGET_FILE:mage-power>
        MAGE_POWER_TRANSCRIPTS=$<TARGET_FILE:print_transcripts>
        MAGE_POWER_CHROMIUM=${CHROMIUM}
        MAGE_POWER_FIREFOX=${FIREFOX}
        MAGE_POWER_WEBKIT_DRIVER=${WEBKIT_DRIVER}
        MAGE_POWER_XVFB=${XVFB}
        MAGE_POWER_VERSION=${PROJECT_VERSION})
    # Each suite once in each engine; the offline suite needs what only Chromium offers
    # (its network switched off, the page's requests and service worker seen).
    set(suites_chromium form link list tables console layout offline terminal)
    set(suites_firefox form link list tables console layout terminal)
    set(suites_webkit form link list tables console layout terminal)
    foreach(engine chromium firefox webkit)
        foreach(suite ${suites_${engine}})
            set(name web_${suite}_${engine})
            add_test(NAME ${name} COMMAND ${NODE} --test --test-reporter=tap
                     ${PROJECT_SOURCE_DIR}/web/tests/${suite}.test.mjs)
            set_tests_properties(${name} PROPERTIES TIMEOUT 900 ENVIRONMENT
                "${environment};MAGE_POWER_ENGINE=${engine};MAGE_POWER_ARTIFACTS=${CMAKE_CURRENT_BINARY_DIR}/web-artifacts/${engine}")
        endforeach()
    endforeach()
endfunction()

if(NOT MAGE_POWER_WEB_TESTS STREQUAL "OFF")
    mage_power_web_tests()
endif()
