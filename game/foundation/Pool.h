#pragma once
// Object pools keep reusable objects (effects, projectiles, ships) alive between uses so a
// spawn costs an activation instead of a clone. Elements are handles: an element whose
// object was destroyed elsewhere reads as empty, and pools of objects drop such elements
// instead of handing them out.
#include <algorithm>
#include <functional>
#include <stdexcept>
#include <vector>

#include "engine/core/Core.h"

namespace Quillon::Utilities {

template <class T>
class Pool {
 public:
  using Factory = std::function<T()>;
  using Action = std::function<void(T&)>;

  Pool(Factory factory, Action reset, int initialCapacity) {
    if (!factory) throw std::invalid_argument("Value cannot be null. (Parameter 'factory')");
    m_Factory = std::move(factory);
    m_Reset = std::move(reset);
    if (initialCapacity > 0) Grow(initialCapacity);
  }
  explicit Pool(Factory factory) : Pool(std::move(factory), nullptr, 0) {}
  Pool(Factory factory, int initialCapacity) : Pool(std::move(factory), nullptr, initialCapacity) {}
  virtual ~Pool() = default;
  Pool(const Pool&) = delete;
  Pool& operator=(const Pool&) = delete;

  virtual T Get() { return Get(m_Reset); }

  // An empty resetOverride means no reset, even when m_Reset is set.
  virtual T Get(const Action& resetOverride) {
    if (m_Available.empty()) Grow(1);
    if (m_Available.empty()) throw std::logic_error("Failed to grow pool");
    T element = m_Available.back();
    m_Available.pop_back();
    if (resetOverride) resetOverride(element);
    return element;
  }

  virtual bool Contains(const T& item) const { return std::find(m_All.begin(), m_All.end(), item) != m_All.end(); }

  // Foreign elements and second returns are ignored.
  virtual void Return(const T& item) {
    if (Contains(item) && std::find(m_Available.begin(), m_Available.end(), item) == m_Available.end())
      ReturnToPoolInternal(item);
  }

  virtual void ReturnAll() { ReturnAll(nullptr); }
  virtual void ReturnAll(const Action& preReturn) {
    // Index loop: a pre-return action may grow the pool.
    for (size_t i = 0; i < m_All.size(); ++i) {
      T element = m_All[i];
      if (std::find(m_Available.begin(), m_Available.end(), element) != m_Available.end()) continue;
      if (preReturn) preReturn(element);
      ReturnToPoolInternal(element);
    }
  }

  void Grow(int amount) {
    for (int i = 0; i < amount; ++i) AddNewElement();
  }

  static T DummyFactory() { return T{}; }

  const std::vector<T>& available() const { return m_Available; }
  const std::vector<T>& all() const { return m_All; }

 protected:
  virtual void ReturnToPoolInternal(const T& element) { m_Available.push_back(element); }
  virtual T AddNewElement() {
    T element = m_Factory();
    m_All.push_back(element);
    // Room for every element to be back at once, so a return never allocates.
    if (m_Available.capacity() < m_All.capacity()) m_Available.reserve(m_All.capacity());
    m_Available.push_back(element);
    return element;
  }
  // Drops elements whose objects were destroyed outside the pool (a scene change, a weapon).
  void ForgetDeadElements() {
    auto dead = [](const T& e) { return !e; };
    std::erase_if(m_All, dead);
    std::erase_if(m_Available, dead);
  }

  Factory m_Factory;
  Action m_Reset;
  std::vector<T> m_Available;
  std::vector<T> m_All;
};

namespace detail {
inline engine::SceneObject* ObjectOf(const engine::Ref<engine::SceneObject>& r) { return r.get(); }
template <class C>
engine::SceneObject* ObjectOf(const engine::Ref<C>& r) {
  return r ? &r->sceneObject() : nullptr;
}

// Shared by the component and scene-object pools: an element's object is active exactly while it is out.
template <class Handle>
class ActivatingPool : public Pool<Handle> {
 public:
  using Base = Pool<Handle>;
  using typename Base::Action;
  using Base::Base;
  using Base::Get;

  Handle Get(const Action& resetOverride) override {
    this->ForgetDeadElements();
    Handle element = Base::Get(resetOverride);  // the reset runs while the object is still inactive
    if (engine::SceneObject* o = ObjectOf(element)) o->SetActive(true);
    return element;
  }

  // Destroys the idle elements and forgets them; elements that are out stay members.
  void DestroyAvailable() {
    for (const Handle& idle : this->m_Available) {
      if (engine::SceneObject* o = ObjectOf(idle)) engine::Destroy(o);
      std::erase(this->m_All, idle);
    }
    this->m_Available.clear();
  }

 protected:
  void ReturnToPoolInternal(const Handle& element) override {
    if (engine::SceneObject* o = ObjectOf(element)) o->SetActive(false);
    Base::ReturnToPoolInternal(element);
  }
  Handle AddNewElement() override {
    Handle element = Base::AddNewElement();
    if (engine::SceneObject* o = ObjectOf(element)) o->SetActive(false);
    return element;
  }
};
}  // namespace detail

template <class T>
class ComponentPool : public detail::ActivatingPool<engine::Ref<T>> {
 public:
  using detail::ActivatingPool<engine::Ref<T>>::ActivatingPool;
};

class SceneObjectPool : public detail::ActivatingPool<engine::Ref<engine::SceneObject>> {
 public:
  using ActivatingPool::ActivatingPool;
};

// Pools that clone a template to make new elements. The base demands a factory before the
// template is stored, so construction goes through the dummy factory first.
class AutoSceneObjectTemplatePool : public SceneObjectPool {
 public:
  using Element = engine::Ref<engine::SceneObject>;
  AutoSceneObjectTemplatePool(const engine::Template* tmpl, Action initialize, Action reset, int initialCapacity)
      : SceneObjectPool(&Pool::DummyFactory, std::move(reset), 0) {
    m_Initialize = std::move(initialize);
    m_Template = tmpl;
    m_Factory = [this]() -> Element {
      if (!m_Template) return {};
      Element clone = engine::Instantiate(*m_Template);
      if (m_Initialize && clone) m_Initialize(clone);
      return clone;
    };
    if (initialCapacity >= 1) Grow(initialCapacity);
  }
  explicit AutoSceneObjectTemplatePool(const engine::Template* tmpl) : AutoSceneObjectTemplatePool(tmpl, nullptr, nullptr, 0) {}
  AutoSceneObjectTemplatePool(const engine::Template* tmpl, Action initialize)
      : AutoSceneObjectTemplatePool(tmpl, std::move(initialize), nullptr, 0) {}
  AutoSceneObjectTemplatePool(const engine::Template* tmpl, Action initialize, Action reset)
      : AutoSceneObjectTemplatePool(tmpl, std::move(initialize), std::move(reset), 0) {}
  AutoSceneObjectTemplatePool(const engine::Template* tmpl, int initialCapacity)
      : AutoSceneObjectTemplatePool(tmpl, nullptr, nullptr, initialCapacity) {}

  const engine::Template* m_Template = nullptr;
  Action m_Initialize;
};

template <class T>
class AutoComponentTemplatePool : public ComponentPool<T> {
 public:
  using Element = engine::Ref<T>;
  using Action = typename ComponentPool<T>::Action;
  AutoComponentTemplatePool(const engine::Template* tmpl, Action initialize, Action reset, int initialCapacity)
      : ComponentPool<T>(&Pool<Element>::DummyFactory, std::move(reset), 0) {
    m_Initialize = std::move(initialize);
    m_Template = tmpl;
    this->m_Factory = [this]() -> Element {
      if (!m_Template) return {};
      engine::SceneObject* o = engine::Instantiate(*m_Template);
      Element clone = o ? o->GetComponent<T>() : nullptr;
      if (!clone && o) {
        engine::Log::Error("Template '{}' has no component of the pooled type", m_Template->name);
        engine::DestroyImmediate(o);
      }
      if (m_Initialize && clone) m_Initialize(clone);
      return clone;
    };
    if (initialCapacity >= 1) this->Grow(initialCapacity);
  }
  explicit AutoComponentTemplatePool(const engine::Template* tmpl) : AutoComponentTemplatePool(tmpl, nullptr, nullptr, 0) {}
  AutoComponentTemplatePool(const engine::Template* tmpl, Action initialize)
      : AutoComponentTemplatePool(tmpl, std::move(initialize), nullptr, 0) {}
  AutoComponentTemplatePool(const engine::Template* tmpl, Action initialize, Action reset)
      : AutoComponentTemplatePool(tmpl, std::move(initialize), std::move(reset), 0) {}
  AutoComponentTemplatePool(const engine::Template* tmpl, int initialCapacity)
      : AutoComponentTemplatePool(tmpl, nullptr, nullptr, initialCapacity) {}

  const engine::Template* m_Template = nullptr;
  Action m_Initialize;
};

}  // namespace Quillon::Utilities
