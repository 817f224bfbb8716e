#include <numerix/ResultPointI.h>

#include <cmath>
#include <new>

namespace {

class ResultPoint final : public ResultPointI {
public:
    void clear() override { *this = ResultPoint(); }
    void setStatus(int status) override { m_status = status; }
    int getStatus() const override { return m_status; }

    void setPoint(const double* point) override {
        if (!point) return;
        for (int i = 0; i < 3; ++i) m_point[i] = point[i];
        m_hasPoint = true;
    }
    void setPoint(const Numerix::PointT<double, 3>& point) override { setPoint(point.data()); }
    bool getPoint(double* point) const override {
        if (!m_hasPoint || !point) return false;
        for (int i = 0; i < 3; ++i) point[i] = m_point[i];
        return true;
    }
    bool getPoint(Numerix::PointT<double, 3>& point) const override { return getPoint(point.data()); }

    bool setInformation(int kind, int count, const int* ids) override {
        if (count < 0 || count > kMaxIds || (count > 0 && !ids)) return false;
        m_kind = kind;
        m_idCount = count;
        for (int i = 0; i < kMaxIds; ++i) m_ids[i] = i < count ? ids[i] : -1;
        m_hasInformation = true;
        return true;
    }
    bool getResult(int& kind, int count, int* ids) const override {
        if (!m_hasInformation || count < 0 || count > m_idCount || (count > 0 && !ids)) return false;
        kind = m_kind;
        for (int i = 0; i < count; ++i) ids[i] = m_ids[i];
        return true;
    }
    bool getPositionInfo(int& kind, int& id1, int& id2) const override {
        if (!m_hasInformation) return false;
        kind = m_kind;
        id1 = m_ids[0];
        id2 = m_ids[1];
        return true;
    }
    int getNumberOfIds() const override { return m_hasInformation ? m_idCount : 0; }

    void setDistance(double distance) override {
        m_distance = distance;
        m_squared = distance * distance;
        m_hasDistance = true;
    }
    void setSquaredDistance(double squaredDistance) override {
        m_squared = squaredDistance;
        m_distance = std::sqrt(squaredDistance);
        m_hasDistance = true;
    }
    bool readDistance(double& distance) const override {
        if (!m_hasDistance) return false;
        distance = m_distance;
        return true;
    }
    bool readSquaredDistance(double& squaredDistance) const override {
        if (!m_hasDistance) return false;
        squaredDistance = m_squared;
        return true;
    }
    bool getFoundDistance(double& distance) const override { return readDistance(distance); }
    bool getHitDistance(double& distance) const override { return readDistance(distance); }

    void setParameter(double parameter) override {
        m_parameter = parameter;
        m_hasParameter = true;
    }
    bool readParameter(double& parameter) const override {
        if (!m_hasParameter) return false;
        parameter = m_parameter;
        return true;
    }
    bool getParameter(double& parameter) const override { return readParameter(parameter); }

private:
    int m_status = 0;
    double m_point[3] = {0.0, 0.0, 0.0};
    bool m_hasPoint = false;
    int m_kind = -1;
    int m_idCount = 0;
    int m_ids[kMaxIds] = {-1, -1, -1, -1};
    bool m_hasInformation = false;
    double m_distance = 0.0;
    double m_squared = 0.0;
    bool m_hasDistance = false;
    double m_parameter = 0.0;
    bool m_hasParameter = false;
};

} // namespace

ResultPointI::~ResultPointI() = default;

ResultPointI* createResultPoint() { return new (std::nothrow) ResultPoint(); }

void deleteResultPoint(ResultPointI* result) { delete result; }
