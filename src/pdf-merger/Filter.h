#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace merge_lib {

class Decoder;
class Object;

/// Decodes the stream of one object through the filters its /Filter names.
class Filter
{
public:
    explicit Filter(Object *object);
    virtual ~Filter();
    Filter(const Filter &) = delete;
    Filter &operator=(const Filter &) = delete;

    /// The decoders of /Filter in order, each initialised for the object.
    std::vector<Decoder *> decoderChain();
    /// The decoded stream; false when the object has no stream or a filter
    /// could not decode it.
    bool decodedBytes(std::string &bytes);

private:
    Object *m_object;
    std::map<std::string, std::unique_ptr<Decoder>> m_decoders;
};

} // namespace merge_lib
