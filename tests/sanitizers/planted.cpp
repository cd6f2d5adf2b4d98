// One fault planted on purpose per argument, for the test that shows a sanitizer's finding ends
// the program meeting it with a report and a failing status, under the options every test gets.
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

// fontconfig's own loader, declared here so the program needs the library only, not its headers.
extern "C" void* FcInitLoadConfig();

namespace {

volatile int sink;
// Values read at run time, so that no fault is folded away or refused by the compiler.
volatile int largest = INT_MAX;
volatile std::size_t one = 1;

[[gnu::noinline]] void signedOverflow()
{
    sink = largest + 1;
}

[[gnu::noinline]] void misalignedLoad()
{
    alignas(int) char bytes[2 * sizeof(int)] = {};
    const int* word = reinterpret_cast<const int*>(bytes + one);
    sink = *word;
}

[[gnu::noinline]] void heapOverflow()
{
    char* block = new char[8];
    block[7 + one] = 1;
    delete[] block;
}

[[gnu::noinline]] int* localsAddress()
{
    int local = 7;
    int* volatile address = &local;
    return address;
}

[[gnu::noinline]] void stackUseAfterReturn()
{
    *localsAddress() = 1;
}

[[gnu::noinline]] void leak()
{
    char* block = static_cast<char*>(std::malloc(64));
    std::memset(block, 1, 64);
    sink = block[one];
}

// A configuration fontconfig allocates and nobody frees: a leak inside a system library.
[[gnu::noinline]] void systemLibraryLeak()
{
    sink = FcInitLoadConfig() != nullptr;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string_view fault = argc > 1 ? argv[1] : "";
    if (fault == "signed-overflow")
        signedOverflow();
    else if (fault == "misaligned-load")
        misalignedLoad();
    else if (fault == "heap-overflow")
        heapOverflow();
    else if (fault == "stack-use-after-return")
        stackUseAfterReturn();
    else if (fault == "leak")
        leak();
    else if (fault == "system-library-leak")
        systemLibraryLeak();
    else if (fault != "none") {
        std::fprintf(stderr, "no such fault: %s\n", argv[1]);
        return 2;
    }
    return 0;
}
