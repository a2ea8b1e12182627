#pragma once
// The host as the application starts it (the hand-written entries of the text, menu, shader,
// particle and tile-map classes included), and the global FIXTURES naming the fixture folder.

#include <string>
#include <vector>

#include "tests/bindings/binding_fixture.h"

namespace text_test {

class TextFixture : public bindings_test::HostFixture {
protected:
    void SetUp() override;

    // Runs the chunk and expects it to succeed (its assertions hold).
    void ok(const std::string& code);
};

// A chunk and the whole error text it must raise.
struct ErrorCase {
    const char* code;
    const char* message;
};

}  // namespace text_test
