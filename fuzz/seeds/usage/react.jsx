import { Trans, useTranslation } from 'react-i18next';
// t('in.comment')
export function App({ n }) {
  const { t } = useTranslation();
  const re = /['"`]t\('x'\)/g;
  return (
    <div title="t('attr')">
      {t('app.title')} it's text {n / 2}
      <Trans i18nKey="app.trans" values={{ n }}>x</Trans>
      {t(`app.items.${n > 1 ? `many${n}` : 'one'}`)}
    </div>
  );
}
