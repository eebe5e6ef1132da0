#pragma once
// The two forms of the listing store: the EMS pages of the default machine and the
// swap files of a machine without EMS. A suite whose tests go through the store
// (the panel's listing, the comment text, the tags) takes its fixture from
// StoreForms and runs each test in both forms; a test that names its own EMS keys
// keeps them, as they come after the form's.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <tuple>

namespace shell_test {

inline constexpr const char* ems_form = "";
inline constexpr const char* swap_file_form = "ems=off";

inline auto store_forms() { return ::testing::Values(ems_form, swap_file_form); }
// The test names' suffix for a form.
inline std::string form_name(const char* form) { return *form ? "swap_files" : "ems"; }
inline std::string store_form_name(const ::testing::TestParamInfo<const char*>& info) { return form_name(info.param); }

// For one test, the form's keys in PICTRA_TEST_PROFILE, which every HeadlessPc
// of the test (and of a child it forks) reads before its own keys.
class StoreFormProfile {
public:
    explicit StoreFormProfile(const char* form) {
        if (const char* outer = std::getenv(variable)) outer_ = outer;
        std::string keys = outer_.value_or("");
        if (!keys.empty() && *form) keys += ",";
        keys += form;
        setenv(variable, keys.c_str(), 1);
    }
    ~StoreFormProfile() {
        if (outer_)
            setenv(variable, outer_->c_str(), 1);
        else
            unsetenv(variable);
    }
    StoreFormProfile(const StoreFormProfile&) = delete;
    StoreFormProfile& operator=(const StoreFormProfile&) = delete;

private:
    static constexpr const char* variable = "PICTRA_TEST_PROFILE";
    std::optional<std::string> outer_;
};

class StoreForms : public ::testing::TestWithParam<const char*> {
private:
    StoreFormProfile profile_{GetParam()};
};

// A suite with a parameter of its own as well: each case in both forms.
template <typename Case>
class StoreFormsOf : public ::testing::TestWithParam<std::tuple<Case, const char*>> {
protected:
    const Case& test_case() const { return std::get<0>(this->GetParam()); }

private:
    StoreFormProfile profile_{std::get<1>(this->GetParam())};
};

}  // namespace shell_test
