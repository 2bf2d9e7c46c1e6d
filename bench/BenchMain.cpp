#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <regex>

namespace
{
/** Prints the usual table, then the ratio of every "X/variant/n" benchmark to the
    "X/baseline/n" one with the same n, so targets such as "at most 1.5× a plain copy"
    can be read off directly. */
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns (const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns (runs);
        for (const auto& run : runs)
            if (run.run_type == Run::RT_Aggregate ? run.aggregate_name == "median" : true)
                times[run.run_name.str()] = run.GetAdjustedRealTime();
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const std::regex name ("([^/]+)/([^/]+)/(.+)");
        for (const auto& [key, time] : times)
        {
            std::smatch m;
            if (! std::regex_match (key, m, name) || m[2] == "baseline")
                continue;

            const auto baseline = times.find (m[1].str() + "/baseline/" + m[3].str());
            if (baseline != times.end())
                GetOutputStream() << "ratio " << key << " : baseline = " << time / baseline->second << "\n";
        }
    }

private:
    std::map<std::string, double> times;
};
} // namespace

int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks (&reporter);
    benchmark::Shutdown();
    return 0;
}
