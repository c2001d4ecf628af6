#pragma once

#include "core/dsp/BufferPool.h"

namespace parv
{
/** What every block passes down to the modules: its length at the current stage's rate,
    the offline flag and a pool of scratch buffers. */
struct BlockContext
{
    /** The pool holds six views of two channels, sizeFactor x 16384 samples each. */
    explicit BlockContext (int sizeFactor)
        : pool (6, 2, sizeFactor * 16384)
    {
    }

    int numSamples = 0;
    bool nonRealtime = false;
    BufferPool pool;
};
} // namespace parv
