// The fault tests run the program as another user and print through the system's CUPS plugin;
// after that, the leak checker's tracer crashes at exit on a thread-local block the plugin
// leaves behind (a fatal error of the checker, not a leak). This binary alone skips the check
// at exit; AddressSanitizer's memory errors still stop it, and the tools it runs keep theirs.
extern "C" const char* __asan_default_options()
{
    return "detect_leaks=0";
}
