// For the binaries whose programs print through the system's CUPS plugin or read pictures
// through the image-format plugins: after that, the leak checker's tracer crashes at exit on a
// thread-local block a plugin's library leaves behind ("Tracer caught signal 11" on a DTLS range
// that is no memory; a fatal error of the checker, not a leak). These binaries skip the check at
// exit; AddressSanitizer's memory errors still stop them, and the tools they run keep theirs.
extern "C" const char* __asan_default_options()
{
    return "detect_leaks=0";
}
