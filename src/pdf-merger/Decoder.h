#pragma once
#include <string>

namespace merge_lib {

class Object;

/// One stream filter. encode() and decode() replace bytes with their result
/// and return false when they could not produce it.
class Decoder
{
public:
    Decoder();
    virtual ~Decoder();
    Decoder(const Decoder &) = delete;
    Decoder &operator=(const Decoder &) = delete;

    virtual bool encode(std::string &bytes) = 0;
    virtual bool decode(std::string &bytes) = 0;
    /// Reads the filter's parameters from the object's dictionary.
    virtual void initialize(Object *object) = 0;
};

} // namespace merge_lib
