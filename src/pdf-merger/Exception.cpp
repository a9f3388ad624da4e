/*
 * Stores each message as its own string, so the text from what() stays valid while the exception
 * lives.
 */
#include "pdf-merger/Exception.h"

#include <utility>

namespace merge_lib {

Exception::Exception(const char *message)
    : m_message(message)
{
}

Exception::Exception(std::string message)
    : m_message(std::move(message))
{
}

Exception::Exception(const std::ostringstream &message)
    : m_message(message.str())
{
}

const char *Exception::what() const noexcept
{
    return m_message.c_str();
}

} // namespace merge_lib
