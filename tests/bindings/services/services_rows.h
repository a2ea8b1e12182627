#pragma once
// The fixture of the service binding tests: one row of a table is a chunk and what it must give.

#include <initializer_list>
#include <string>

#include "tests/bindings/binding_fixture.h"

namespace bindings_test {

struct Row {
    const char* rule;
    const char* code;      // a chunk; one with a return statement gives a value
    const char* expected;  // the value as text, or the error text ("" for none)
};

class ServicesFixture : public HostFixture {
protected:
    void check_rows(std::initializer_list<Row> rows) {
        for (const Row& r : rows) {
            SCOPED_TRACE(r.rule);
            const std::string code = r.code;
            EXPECT_EQ(code.find("return ") != std::string::npos ? eval(code) : run(code),
                      r.expected);
        }
    }
};

}  // namespace bindings_test
