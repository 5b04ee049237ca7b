// Every test program starts with the environment its suites need, so that it runs the same from
// ctest and by hand: no real audio or video device, and the bundle this build made. The values
// a caller sets win. The family's pictures are converted by the build's helper program, which
// is not beside the test programs. (ctest's per-test environment list cannot carry more than one variable
// through the discovered tests' properties, so it is not relied on.)
#include <cstdlib>

namespace {

struct TestEnvironment {
    TestEnvironment()
    {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("PAINTPOT_BUNDLE", PAINTPOT_TEST_BUNDLE, 0);
        setenv("PAINTPOT_CONVERTER", PAINTPOT_TEST_CONVERTER, 0);
    }
};

const TestEnvironment environment;

} // namespace
