#pragma once
// SDL for the benchmarks that draw: offscreen video, no audio, started once for the process.

namespace bench {

// Returns false (with SDL's reason in `why`) when SDL's video does not start.
bool startSdl(const char** why);

}  // namespace bench
