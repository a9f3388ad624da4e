#pragma once
#include <exception>
#include <sstream>
#include <string>

namespace merge_lib {

/// Every failure of the PDF library; what() is the message.
class Exception : public std::exception
{
public:
    explicit Exception(const char *message);
    explicit Exception(std::string message);
    explicit Exception(const std::ostringstream &message);
    const char *what() const noexcept override;

private:
    std::string m_message;
};

} // namespace merge_lib
