// How far the memory the program holds through new rose above where it stood when a HeapPeak was made:
// the test binary's operator new and delete count every block (HeapPeak.cpp).
#pragma once

#include <cstddef>

class HeapPeak {
  public:
    HeapPeak();
    // The highest the blocks held rose above the start, in bytes.
    size_t Rise() const;

  private:
    long long m_start;
};
