#include "storage/DataFileReadAhead.h"

#include "platform/threads/CooperativeYield.h"

DataFileReadAhead::DataFileReadAhead(const FolderItemRef &file)
{
    if (!file)
        return;
    mPath = file->NativePath();
    mParsed = std::async(std::launch::async, [file] {
        NeverYieldOnThisThread();
        return DataFile(file).Parse();
    });
}

DataFileReadAhead::~DataFileReadAhead()
{
    if (mParsed.valid())
        mParsed.wait();
}

DataFile::Parsed DataFileReadAhead::Take(const FolderItemRef &file)
{
    if (file && mParsed.valid() && file->NativePath() == mPath)
        return mParsed.get();
    return DataFile(file).Parse();
}
