# The leak check at the end of a test process. The test holds only where the leak checker runs
# (a build with the sanitizers): the placement it makes is that of AddressSanitizer's allocator,
# and without the checker there is no scan at the end to survive.
if(HEMUSHOP_SANITIZE)
  add_library(hemushop_thread_local_probe MODULE leakcheck/ThreadLocalProbe.cpp)
  hemushop_warnings(hemushop_thread_local_probe)
  hemushop_test(test_leak_check
    leakcheck/LeakCheckTest.cpp
  )
  add_dependencies(test_leak_check hemushop_thread_local_probe)
  target_compile_definitions(test_leak_check PRIVATE
    HEMUSHOP_THREAD_LOCAL_PROBE="$<TARGET_FILE:hemushop_thread_local_probe>")
endif()
