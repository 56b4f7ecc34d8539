// Linked into every fuzz target. The libraries are built with recoverable undefined-behaviour
// checks, which only print and carry on; a fuzzer must stop at the first report so the input that
// caused it is kept.

extern "C" const char* __ubsan_default_options() {
    return "halt_on_error=1:print_stacktrace=1";
}
