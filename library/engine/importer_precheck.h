#pragma once
// What the importer checks in a model file before Assimp reads it: the damage on which
// Assimp's readers loop for ever, allocate what a damaged count claims, run past their
// buffers or hand its post-processing faces it cannot take.

#include <cstdint>
#include <set>
#include <string>

// "" when the file may go to Assimp's readers of the formats named by their extensions (as
// "ply", "glb", "dae"), else what is wrong with it ("damaged PLY: ..."). size is the file's
// size in bytes.
std::string PrecheckModelFile(const char *name, uint64_t size, const std::set<std::string> &formats);
