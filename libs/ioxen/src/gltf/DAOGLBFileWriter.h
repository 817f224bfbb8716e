#pragma once

#include <ioxen/DAOGLBFileWriterI.h>

namespace Ioxen {

class DAOGLBFileWriter : public DAOGLBFileWriterI {
public:
    int Write(const std::wstring& path, ProgressManagerI* progress) override;
    int Write2(const std::wstring& path, ProgressManagerI* progress) override;
    int Write0(const std::wstring& path, ProgressManagerI* progress) override;
    int SetPolyHedron(Facetta::PolyHedronI* mesh) override;

private:
    int writeShells(const std::wstring& path, const wchar_t* name);

    Facetta::PolyHedronI* m_mesh = nullptr;
};

} // namespace Ioxen
