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
    # The two monospace fonts that the suites showing the terminal run with, each the only
    # monospace font that its fontconfig file (web/tests/fonts) leaves the browser.
    set(fonts dejavu noto)
    set(family_dejavu "DejaVu Sans Mono")
    set(family_noto "Noto Sans Mono")
    find_program(FC_LIST fc-list)
    set(fonts_found ${FC_LIST})
    foreach(font ${fonts})
        if(FC_LIST)
            execute_process(COMMAND ${FC_LIST} "${family_${font}}" family
                            OUTPUT_VARIABLE listed OUTPUT_STRIP_TRAILING_WHITESPACE)
            if(listed STREQUAL "")
                set(fonts_found FALSE)
            endif()
        endif()
    endforeach()
    set(node_modules ${PROJECT_SOURCE_DIR}/node_modules)
    if(NOT (EMCMAKE AND CHROMIUM AND FIREFOX AND WEBKIT_DRIVER AND XVFB AND NODE AND fonts_found
            AND EXISTS ${node_modules}/puppeteer-core AND EXISTS ${node_modules}/selenium-webdriver
            AND EXISTS ${node_modules}/axe-core AND EXISTS ${node_modules}/@xterm/xterm))
        string(CONCAT web_tools "Emscripten, Chromium, Firefox ESR, WebKitWebDriver, Xvfb, "
            "Node and the fonts DejaVu Sans Mono and Noto Sans Mono (Debian packages emscripten, "
            "chromium, firefox-esr, webkit2gtk-driver, xvfb, nodejs, npm, fonts-dejavu-core and "
            "fonts-noto-mono) and the npm packages of package.json (npm ci in "
            "${PROJECT_SOURCE_DIR})")
        mage_power_tests_need(MAGE_POWER_WEB_TESTS web "${web_tools}")
        return()
    endif()

    # Debian's emcc finds its JavaScript packages (acorn) only there.
    set(emscripten_environment ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
    set(web_build ${CMAKE_CURRENT_BINARY_DIR}/web-build)
    # Under make the page's build takes its jobs from this one: a recipe that names
    # $(MAKE) shares make's job server, where `cmake --build` in it would run alone and
    # make would warn that it did.
    if(CMAKE_GENERATOR MATCHES "Unix Makefiles")
        set(web_build_command $(MAKE))
    else()
        set(web_build_command ${CMAKE_COMMAND} --build <BINARY_DIR>)
    endif()
    include(ExternalProject)
    ExternalProject_Add(mage-power-web
        SOURCE_DIR ${PROJECT_SOURCE_DIR}
        BINARY_DIR ${web_build}
        CONFIGURE_COMMAND ${emscripten_environment} ${EMCMAKE} ${CMAKE_COMMAND}
            -S <SOURCE_DIR> -B <BINARY_DIR> -DCMAKE_BUILD_TYPE=Release
            -DMAGE_POWER_WERROR=${MAGE_POWER_WERROR}
        BUILD_COMMAND ${emscripten_environment} ${web_build_command}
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
    # Each suite in each engine; the offline suite needs what only Chromium offers (its
    # network switched off, the page's requests and service worker seen). The terminal
    # suite, which checks that the rows fit, runs with each font in each engine; the
    # console and layout suites, which show the terminal too, take the fonts by turns
    # from engine to engine, and so do the suites that show no monospace text.
    set(suites_chromium form link list formats tables console layout offline terminal)
    set(suites_firefox form link list formats tables console layout terminal)
    set(suites_webkit form link list formats tables console layout terminal)
    foreach(suite form link list formats tables console layout offline terminal)
        set(fonts_${suite}_chromium dejavu)
        set(fonts_${suite}_firefox noto)
        set(fonts_${suite}_webkit dejavu)
    endforeach()
    foreach(suite link tables console)
        set(fonts_${suite}_chromium noto)
        set(fonts_${suite}_firefox dejavu)
        set(fonts_${suite}_webkit noto)
    endforeach()
    foreach(engine chromium firefox webkit)
        set(fonts_terminal_${engine} ${fonts})
    endforeach()
    # A cost well above the native tests', so that a parallel run (`ctest -j`) starts
    # the suites, which take up to minutes each, before the many tests of a second.
    foreach(engine chromium firefox webkit)
        foreach(suite ${suites_${engine}})
            foreach(font ${fonts_${suite}_${engine}})
                set(name web_${suite}_${engine}_${font})
                add_test(NAME ${name} COMMAND ${NODE} --test --test-reporter=tap
                         ${PROJECT_SOURCE_DIR}/web/tests/${suite}.test.mjs)
                set(artifacts ${CMAKE_CURRENT_BINARY_DIR}/web-artifacts/${engine}-${font})
                set_tests_properties(${name} PROPERTIES TIMEOUT 900 COST 60 LABELS web ENVIRONMENT
                    "${environment};MAGE_POWER_ENGINE=${engine};MAGE_POWER_ARTIFACTS=${artifacts};FONTCONFIG_FILE=${PROJECT_SOURCE_DIR}/web/tests/fonts/${font}.conf;MAGE_POWER_MONOSPACE=${family_${font}}")
            endforeach()
        endforeach()
    endforeach()
endfunction()

if(NOT MAGE_POWER_WEB_TESTS STREQUAL "OFF")
    mage_power_web_tests()
endif()
