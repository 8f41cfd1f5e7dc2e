#pragma once
// The instruction-set builds of the library's inner loops (the row copies here, the span
// fillers in render/), each for a wider instruction set than the one before, and the one
// this processor runs.

enum InstructionBuild : int {
    BUILD_PLAIN,   // the base instruction set (all a processor without these extensions has)
    BUILD_SHUFFLE, // SSSE3 byte shuffles
    BUILD_WIDE,    // AVX2: 256-bit vectors
    BUILD_MASKED,  // AVX-512 BW/VL/VBMI: 512-bit byte permutes and masked stores
};

// The best build this processor and system run, or the one the environment variable
// GFX_SPAN_BUILD names (plain, ssse3, avx2 or avx512) when the processor runs that one.
int ProcessorBuild();
