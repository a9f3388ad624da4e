/*
 * Reports success without touching the data, so a caller goes on with the stored bytes.
 */
#include "pdf-merger/PassThroughDecoder.h"

namespace merge_lib {

bool PassThroughDecoder::encode(std::string &)
{
    return true;
}

bool PassThroughDecoder::decode(std::string &)
{
    return true;
}

void PassThroughDecoder::initialize(Object *)
{
}

} // namespace merge_lib
