# Run by ctest (see morvik_add_suite_tests): one test per gtest suite of a test program. A process
# per suite, not per test, pays the start-up of the framework, fonts and art once per suite; the
# test names stay the suites' names, so `ctest -R Suite` picks them.
#
# Set before including: program (the test program), prefix (put before each suite's name),
# workdir (where it runs).

if(NOT EXISTS "${program}")
    add_test("${prefix}NOT_BUILT" "${program}")
    return()
endif()

execute_process(COMMAND "${program}" --gtest_list_tests
    WORKING_DIRECTORY "${workdir}"
    OUTPUT_VARIABLE listing
    RESULT_VARIABLE result
    TIMEOUT 120)

if(NOT result EQUAL 0)
    add_test("${prefix}LISTING_FAILED" "${program}" --gtest_list_tests)
    return()
endif()

string(REPLACE "\n" ";" lines "${listing}")
foreach(line IN LISTS lines)
    # Suite lines start in the first column and end in a dot ("Suite." or "Prefix/Suite.  # ...").
    if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
        set(suite "${CMAKE_MATCH_1}")
        if(NOT suite MATCHES "^DISABLED_")
            add_test("${prefix}${suite}" "${program}" "--gtest_filter=${suite}.*")
            set_tests_properties("${prefix}${suite}" PROPERTIES WORKING_DIRECTORY "${workdir}")
        endif()
    endif()
endforeach()
