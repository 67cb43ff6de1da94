#pragma once
#include <stdexcept>

// A failed read of a reply: no cell left, an unclosed table, a cell that should be a number
// and is not. A request procedure ends as failed when one is raised.
class RequestError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
