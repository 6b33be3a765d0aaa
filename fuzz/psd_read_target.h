#pragma once
// What the Photoshop reader's fuzz target does with one input, callable from the
// tests so that the saved regression inputs replay through the same path.

#include <cstddef>
#include <cstdint>
#include <string>

// Loads the bytes as a document and touches every row of what was loaded. Returns
// the message of the system's exception that the load raised, or "loaded W x H"
// with the loaded picture's size. Any other exception, a crash or a sanitizer
// report is a fault the fuzzer stops on.
std::string ReadPsdInput(const uint8_t* data, size_t size);
