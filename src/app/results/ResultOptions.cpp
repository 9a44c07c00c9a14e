#include "app/results/ResultOptions.h"

#include "settings/GlobalOptions.h"

namespace zub {

namespace {
class TResultOptions final : public IResultOptions {
public:
    bool IncludeFiles() const override { return Options().IncludeFiles(); }
    bool IncludeFolders() const override { return Options().IncludeFolders(); }
    bool AutoSort() const override { return Options().AutoSort(); }
    TSizeFormat SizeFormat() const override { return Options().SizeFormat(); }
    TDateFormat DateTimeFormat() const override { return Options().DateTimeFormat(); }
    void SetDateTimeFormat(TDateFormat pValue) override { Options().SetDateTimeFormat(pValue); }
    void SetSizeUnit(TSizeUnit pValue) override { Options().SetSizeUnit(pValue); }

private:
    static TGlobalOptions& Options() { return TGlobalOptions::GetInstance(); }
};
} // namespace

std::unique_ptr<IResultOptions> CreateResultOptions()
{
    return std::make_unique<TResultOptions>();
}

} // namespace zub
