#pragma once

// The program's operator new, counting its calls: CountingNew.cpp, compiled into a test program
// of its own (it serves every test in that program), replaces every form of the global operator
// new and delete.

namespace oskel::test {

// The allocations made through operator new since the program started.
unsigned long allocationsSoFar();

}  // namespace oskel::test
