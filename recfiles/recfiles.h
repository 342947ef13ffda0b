// The record-file modules: NET_IO (shared file access), NET_XSAM (indexed record files with
// up to five indexes, their reorganisation and error report) and NET_BRAM (block files).
// A program runs NET_IO_INIT, NET_BRAM_INIT and NET_XSAM_INIT in that order.
#pragma once

#include "recfiles/bram.h"
#include "recfiles/net_io.h"
#include "recfiles/xsam.h"
#include "recfiles/xsam_format.h"
