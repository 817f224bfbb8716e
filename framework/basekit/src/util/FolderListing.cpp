#include <basekit/CommonUtility.h>

#include <dirent.h>
#include <fnmatch.h>

#include <algorithm>

struct FolderListing {
    std::string folder;
    std::vector<std::string> names;
    std::size_t next = 0;
};

FolderListing* OpenFolder(const std::string& folder, const std::string& pattern)
{
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr)
        return nullptr;
    // "*.*" names every entry, with or without an extension.
    const std::string glob = pattern == "*.*" ? std::string("*") : pattern;
    auto* listing = new FolderListing;
    listing->folder = folder;
    while (const dirent* entry = ::readdir(dir)) {
        if (::fnmatch(glob.c_str(), entry->d_name, 0) == 0)
            listing->names.emplace_back(entry->d_name);
    }
    ::closedir(dir);
    if (listing->names.empty()) {
        delete listing;
        return nullptr;
    }
    // The directory's own order is arbitrary; name order keeps runs repeatable.
    std::sort(listing->names.begin(), listing->names.end());
    return listing;
}

int ReadFolder(FolderListing* handle, std::string& name)
{
    if (handle == nullptr || handle->next >= handle->names.size())
        return 0;
    name = handle->names[handle->next++];
    return 1;
}

int CloseFolder(FolderListing* handle)
{
    delete handle;
    return 0;
}
